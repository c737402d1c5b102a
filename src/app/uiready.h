#pragma once
// The handler guard switched off for a scope: the program changes controls itself and their
// handlers must not act. The flag is as it was afterwards, also when the scope is left by an
// exception.

#include "app/program.h"

namespace fots {

class UiNotReady {
public:
    explicit UiNotReady(Program& program) : program_(program), was_(program.UiReady) {
        program.UiReady = false;
    }
    ~UiNotReady() { program_.UiReady = was_; }
    UiNotReady(const UiNotReady&) = delete;
    UiNotReady& operator=(const UiNotReady&) = delete;

private:
    Program& program_;
    bool was_;
};

} // namespace fots
