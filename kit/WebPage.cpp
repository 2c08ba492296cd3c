/*
 * Builds a service's home-page address and opens http/https addresses in the browser through the
 * desktop. While any WebPageRecorder exists, the newest one receives each address instead, and
 * recorders nest as a stack.
 */
#include "kit/WebPage.h"

#include <QDesktopServices>
#include <QUrl>

namespace kit {

namespace {

WebPageRecorder* activeWebRecorder = nullptr;

} // namespace

QString ServiceHomePage(const QString& service) {
    QString address = service.trimmed();
    if (address.isEmpty())
        return {};
    if (!address.contains(QStringLiteral("://")))
        address.prepend(QStringLiteral("http://"));
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address + QStringLiteral("/public/default.htm");
}

bool OpenWebPage(const QString& url) {
    // Strict parsing plus the host check rejects malformed and hostless input before anything is
    // recorded or opened.
    const QUrl address(url.trimmed(), QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() ||
        (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")))
        return false;
    if (activeWebRecorder) {
        activeWebRecorder->opened.push_back(address.toString());
        return activeWebRecorder->result;
    }
    return QDesktopServices::openUrl(address);
}

// Each recorder restores the one before it when destroyed, so nested recorders must end in reverse
// order.
WebPageRecorder::WebPageRecorder() : previous_(activeWebRecorder) {
    activeWebRecorder = this;
}

WebPageRecorder::~WebPageRecorder() {
    activeWebRecorder = previous_;
}

} // namespace kit
