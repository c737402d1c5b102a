#pragma once
// A status sink that keeps every status shown, for tests.

#include "app/status.h"

#include <QList>
#include <QString>

namespace fots::test {

struct ShownStatus {
    StatusLabel label;
    StatusState state;
    QString text;
    bool operator==(const ShownStatus& o) const { return label == o.label && state == o.state && text == o.text; }
};

class RecordingStatus : public StatusSink {
public:
    void show(StatusLabel label, StatusState state, const QString& text) override {
        shown.append({label, state, text});
    }
    // The last status shown on a label; an empty text when none was.
    ShownStatus last(StatusLabel label) const {
        for (auto it = shown.crbegin(); it != shown.crend(); ++it)
            if (it->label == label)
                return *it;
        return {label, StatusState::Busy, QString()};
    }
    QList<ShownStatus> shown;
};

} // namespace fots::test
