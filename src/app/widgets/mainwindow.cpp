#include "app/widgets/mainwindow.h"

#include "app/program.h"

namespace fots {

TFfots::TFfots(Program& program, QWidget* parent) : QMainWindow(parent), program_(program) {
    setObjectName(QStringLiteral("Ffots"));
    setWindowTitle(QStringLiteral("ВЫЧИСЛИТЕЛЬ ТЕПЛОВОЙ ЭНЕРГИИ"));
    resize(1280, 800);
}

} // namespace fots
