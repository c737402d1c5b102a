/*
 * Builds the status text for each state, prefixing busy and success texts with the current
 * device's name and number, and hands it to the sink's show.
 */
#include "app/status.h"

#include "app/program.h"
#include "devices/registry.h"

namespace fots {

QString decoratedStatus(const Program& program, StatusState state, const QString& text) {
    // Failures, and a CurType outside kMinTypeCode to kMaxTypeCode (no identified device), return
    // the text unchanged.
    if (state == StatusState::Fail || program.CurType < kMinTypeCode || program.CurType > kMaxTypeCode)
        return text;
    return TuName(program.CurType) + QStringLiteral(" № ") + QString::number(program.CurNo) +
           QStringLiteral(": ") + text;
}

void StatusSink::ShowBusy(const Program& p, StatusLabel l, const QString& text) {
    show(l, StatusState::Busy, decoratedStatus(p, StatusState::Busy, text));
}

void StatusSink::ShowOk(const Program& p, StatusLabel l, const QString& text) {
    show(l, StatusState::Ok, decoratedStatus(p, StatusState::Ok, text));
}

void StatusSink::ShowFail(const Program& p, StatusLabel l, const QString& text) {
    show(l, StatusState::Fail, decoratedStatus(p, StatusState::Fail, text));
}

} // namespace fots
