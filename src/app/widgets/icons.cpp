#include "app/widgets/icons.h"

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QStandardPaths>

namespace fots {
namespace {

const QString kSystemTheme = QStringLiteral("Adwaita");

// Without a desktop Qt looks in no theme folder (offscreen) or in "hicolor" only (a bare X
// server): then the system's icon folders are searched and Adwaita is the theme. A desktop's
// own theme keeps its place; Adwaita only fills its gaps.
void chooseTheme() {
    const QString probe = QStringLiteral("document-open");
    if (QIcon::hasThemeIcon(probe))
        return;
    QStringList paths = QIcon::themeSearchPaths();
    const QStringList system = QStandardPaths::locateAll(
        QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory);
    for (const QString& folder : system)
        if (!paths.contains(folder))
            paths << folder;
    QIcon::setThemeSearchPaths(paths);
    QIcon::setFallbackThemeName(kSystemTheme);
    if (!QIcon::hasThemeIcon(probe))
        QIcon::setThemeName(kSystemTheme);
}

// Grey, and at 40 % of its opacity.
QPixmap faded(const QPixmap& pixmap) {
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(line[x]);
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 2 / 5);
        }
    }
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(pixmap.devicePixelRatio());
    return result;
}

} // namespace

QIcon themeIcon(const QString& name) {
    static const bool themeChosen = (chooseTheme(), true);
    (void)themeChosen;
    static QHash<QString, QIcon> built;
    if (const auto found = built.constFind(name); found != built.constEnd())
        return *found;
    const QIcon theme = QIcon::fromTheme(name);
    QIcon icon;
    if (!theme.isNull()) {
        for (int size : {16, 22, 24, 32, 48}) {
            const QPixmap normal = theme.pixmap(size);
            icon.addPixmap(normal, QIcon::Normal);
            icon.addPixmap(faded(normal), QIcon::Disabled);
        }
    }
    built.insert(name, icon);
    return icon;
}

} // namespace fots
