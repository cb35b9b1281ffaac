#pragma once
// The common base of every query the server sends to the player back end over HTTP: at most
// one GET (or file download) and one POST at a time, with virtual notifications of their
// outcome that the query classes override. The query classes derive from their own query
// interface first and from this class second.
//
// Transfers go through the process's HTTP client (setHttpClient). None is linked into the
// server yet: without one every transfer is refused (the starting call answers false and
// the request stays idle).
#include <string>

namespace kelo::ruv {

class HTTPRequest;

// What the requests need of an HTTP client. A start answers the transfer's id, negative when
// refused; the client reports the outcome through the request's notifications, inside the
// starting call for a blocking transfer and inside think otherwise.
class IHttpClient {
public:
    virtual ~IHttpClient() = default;
    virtual int get(const std::string& url, bool blocking, HTTPRequest& request) = 0;
    virtual int post(const std::string& url, const std::string& field, const std::string& body, bool blocking,
                     HTTPRequest& request) = 0;
    virtual int getFile(const std::string& url, const std::string& fileName, bool blocking, HTTPRequest& request) = 0;
    virtual void think(int id) = 0;
    virtual void cancel(int id) = 0;
};

// Installs the process's HTTP client (null: none, every transfer refused).
void setHttpClient(IHttpClient* client);

class HTTPRequest {
public:
    HTTPRequest() = default;
    virtual ~HTTPRequest();
    HTTPRequest(const HTTPRequest&) = delete;
    HTTPRequest& operator=(const HTTPRequest&) = delete;

    // Base behaviour, which every override calls first.
    virtual void onGetComplete(const std::string& reply);
    virtual void onGetFailure(const std::string& error);
    virtual void onGetFileComplete();
    virtual void onPostComplete(const std::string& reply);
    virtual void onPostFailure(const std::string& error);
    virtual void onProgress(float fraction);

    bool get(const std::string& url, bool nonBlocking);
    bool post(const std::string& url, const std::string& body, bool nonBlocking);
    bool getFile(const std::string& url, const std::string& fileName, bool nonBlocking);
    // Abandons whatever runs (no notification follows); true when a GET was running.
    bool cancel();
    void update();
    bool isUpdating() const { return m_getting || m_posting; }
    void setProxy(const std::string& address);
    // 1 after a GET starts or the request is cancelled, raised by one when a GET ends.
    int getRevision() const { return m_revision; }
    // The back end's base address: its host and the path "/ASP/".
    std::string getGameSpyUrl() const;

    // The text of an HTTP client result code.
    static std::string getErrorString(int result);
    // The back end's host (a value of the deployment).
    static void setBackendHost(const std::string& host);

    static constexpr const char* PostFieldName = "KZR.HTTPRequest.Post";

protected:
    bool m_getting = false;
    bool m_posting = false;
    int m_getRequestId = -1;
    bool m_postForm = false; // a post form is held
    int m_postRequestId = -1;
    int m_revision = 1;

private:
    template <class Start>
    bool startGet(Start start);
};

} // namespace kelo::ruv
