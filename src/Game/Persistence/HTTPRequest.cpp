#include "Game/Persistence/HTTPRequest.h"

namespace kelo::ruv {

namespace {

std::string& backendHost() {
    static std::string host = "localhost";
    return host;
}

IHttpClient* httpClient = nullptr;

} // namespace

void setHttpClient(IHttpClient* client) { httpClient = client; }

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

template <class Start>
bool HTTPRequest::startGet(Start start) {
    if (m_getting) return false;
    m_revision = 1;
    m_getting = true;
    m_getRequestId = httpClient ? start() : -1;
    if (m_getRequestId < 0) {
        m_getting = false;
        m_getRequestId = -1;
        return false;
    }
    // Ended inside the call (always so for a blocking transfer): the id is the client's again.
    if (!m_getting && m_getRequestId >= 0) {
        httpClient->cancel(m_getRequestId);
        m_getRequestId = -1;
    }
    return true;
}

bool HTTPRequest::get(const std::string& url, bool nonBlocking) {
    return startGet([&] { return httpClient->get(url, !nonBlocking, *this); });
}

bool HTTPRequest::getFile(const std::string& url, const std::string& fileName, bool nonBlocking) {
    return startGet([&] { return httpClient->getFile(url, fileName, !nonBlocking, *this); });
}

bool HTTPRequest::post(const std::string& url, const std::string& body, bool nonBlocking) {
    if (m_posting || !httpClient) return false;
    m_postForm = true;
    m_posting = true;
    m_postRequestId = httpClient->post(url, PostFieldName, body, !nonBlocking, *this);
    if (m_postRequestId < 0) {
        m_postForm = false;
        m_posting = false;
        m_postRequestId = -1;
        return false;
    }
    if (!m_posting && m_postRequestId >= 0) {
        httpClient->cancel(m_postRequestId);
        m_postRequestId = -1;
        m_postForm = false;
    }
    return true;
}

bool HTTPRequest::cancel() {
    m_revision = 1;
    if (m_postRequestId >= 0) {
        if (httpClient) httpClient->cancel(m_postRequestId);
        m_postRequestId = -1;
    }
    m_postForm = false;
    m_posting = false;
    if (m_getRequestId >= 0) {
        if (httpClient) httpClient->cancel(m_getRequestId);
        m_getRequestId = -1;
        m_getting = false;
        return true;
    }
    return false;
}

void HTTPRequest::update() {
    if (!httpClient) return;
    if (m_postRequestId != -1) httpClient->think(m_postRequestId);
    if (m_getRequestId != -1) httpClient->think(m_getRequestId);
}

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
