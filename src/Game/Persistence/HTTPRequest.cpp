#include "Game/Persistence/HTTPRequest.h"

namespace kelo::ruv {

namespace {

std::string& backendHost() {
    static std::string host = "localhost";
    return host;
}

// The HTTP client's start of a transfer: its request id, negative when it refuses. No client
// is linked yet, so every transfer is refused.
int startTransfer() { return -1; }

} // namespace

HTTPRequest::~HTTPRequest() { cancel(); }

void HTTPRequest::onGetComplete(const std::string&) {
    ++m_revision;
    m_getting = false;
    m_getRequestId = -1;
}

void HTTPRequest::onGetFailure(const std::string&) {
    ++m_revision;
    m_getting = false;
    m_getRequestId = -1;
}

void HTTPRequest::onGetFileComplete() {
    ++m_revision;
    m_getting = false;
    m_getRequestId = -1;
}

void HTTPRequest::onPostComplete(const std::string&) {
    m_posting = false;
    m_postForm = false;
    m_postRequestId = -1;
}

void HTTPRequest::onPostFailure(const std::string&) {
    m_posting = false;
    m_postForm = false;
    m_postRequestId = -1;
}

void HTTPRequest::onProgress(float) {}

bool HTTPRequest::get(const std::string&, bool) {
    if (m_getting) return false;
    m_revision = 1;
    m_getting = true;
    m_getRequestId = startTransfer();
    if (m_getRequestId < 0) {
        m_getting = false;
        m_getRequestId = -1;
        return false;
    }
    return true;
}

bool HTTPRequest::getFile(const std::string& url, const std::string&, bool nonBlocking) {
    return get(url, nonBlocking);
}

bool HTTPRequest::post(const std::string&, const std::string&, bool) {
    if (m_posting) return false;
    m_postForm = true;
    m_posting = true;
    m_postRequestId = startTransfer();
    if (m_postRequestId < 0) {
        m_postForm = false;
        m_posting = false;
        m_postRequestId = -1;
        return false;
    }
    return true;
}

bool HTTPRequest::cancel() {
    m_revision = 1;
    m_postRequestId = -1;
    m_postForm = false;
    m_posting = false;
    if (m_getRequestId >= 0 || m_getting) {
        m_getRequestId = -1;
        m_getting = false;
        return true;
    }
    return false;
}

void HTTPRequest::update() {}

void HTTPRequest::setProxy(const std::string&) {}

std::string HTTPRequest::getGameSpyUrl() const { return "http://" + backendHost() + "/ASP/"; }

void HTTPRequest::setBackendHost(const std::string& host) { backendHost() = host; }

std::string HTTPRequest::getErrorString(int result) {
    static const char* const texts[] = {
        "<A memory allocation failed>",
        "<The user-supplied buffer was too small to hold the file>",
        "<There was an error parsing the URL>",
        "<Failed looking up the hostname>",
        "<Failed to create/initialize/read/write a socket>",
        "<Failed connecting to the http server>",
        "<Error understanding a response from the server>",
        "<The request has been rejected by the server>",
        "<Not authorized to get the file>",
        "<The server has refused to send the file>",
        "<Failed to find the file on the server>",
        "<The server has encountered an internal error>",
        "<An error occured writing to the local file (for ghttpSaveFile[Ex])>",
        "<There was an error reading from a local file (for posting files from disk)>",
        "<Download started but was interrupted.  Only reported if file size is known>",
        "<The file is to big to be downloaded (size exceeds range of interal data types)>",
    };
    if (result >= 1 && result <= 16) return texts[result - 1];
    return "<Unknown error>";
}

} // namespace kelo::ruv
