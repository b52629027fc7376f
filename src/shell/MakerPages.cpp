#include "shell/MakerPages.h"
#include "platform/AppPaths.h"

#include <QSettings>

namespace MakerPages {
namespace {
QString page(const char* key, const char* fallback)
{
    QSettings ini(AppPaths::file(QStringLiteral("qvl.ini")), QSettings::IniFormat);
    const QString v = ini.value(QStringLiteral("Web/") + QLatin1String(key)).toString();
    return v.isEmpty() ? QString::fromLatin1(fallback) : v;
}
}

QString home() { return page("Home", "https://www.qvl.co.kr/"); }
QString notice() { return page("Notice", "https://www.qvl.co.kr/notice"); }
QString apply() { return page("Apply", "https://www.qvl.co.kr/apply"); }
QString enquiry() { return page("Enquiry", "https://www.qvl.co.kr/support"); }
}
