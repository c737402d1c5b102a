#pragma once

#include <QMainWindow>

namespace fots {

struct Program;

// The main window of the program.
class TFfots : public QMainWindow {
    Q_OBJECT
public:
    explicit TFfots(Program& program, QWidget* parent = nullptr);

private:
    Program& program_;
};

} // namespace fots
