#pragma once

// Opens a web page in the user's default browser. No command line is ever built: the address is
// handed to the desktop, and only http and https addresses are opened.

#include <QString>
#include <vector>

namespace kit {

// The address of the service's home page: `service` (a host name such as "bbs.example.org" or
// an http/https address) followed by "/public/default.htm"; empty when `service` is empty.
QString ServiceHomePage(const QString& service);

// Opens `url` in the default browser; false when the address is not an http or https address
// or no browser could open it (the caller then shows "Could not find Web Browser.").
bool OpenWebPage(const QString& url);

// Test hook: while a WebPageRecorder lives, OpenWebPage records the address instead of starting
// a browser and returns `result` for a valid address.
class WebPageRecorder {
public:
    WebPageRecorder();
    ~WebPageRecorder();
    WebPageRecorder(const WebPageRecorder&) = delete;
    WebPageRecorder& operator=(const WebPageRecorder&) = delete;

    std::vector<QString> opened;
    bool result = true;

private:
    WebPageRecorder* previous_;
};

} // namespace kit
