#pragma once
// The "GPRS" link page `TSgprs`: the terminal memo `Ma` with the exchange log, shown while
// "гипертрминал" is ticked. The GPRS link itself is not offered in this version.

#include "links/widgets/linktab.h"

class QCheckBox;
class QPlainTextEdit;
class QVBoxLayout;

namespace fots {

class GprsPage : public LinkTab {
    Q_OBJECT
public:
    explicit GprsPage(const PageContext& context);

    void shown() override { TSgprsShow(); }
    void started() override { CBgtClick(); }

    void TSgprsShow();
    void CBgtClick();
    void MaDblClick();

    // The terminal memo, which another link page may show while it is the active one, and
    // taking it back onto this page.
    QPlainTextEdit* memo() const { return Ma; }
    void keepMemo();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Appends text at the memo's end, without separators of its own.
    void appendToMemo(const QString& text);

    QCheckBox* CBgt;
    QPlainTextEdit* Ma;
    QVBoxLayout* layout_;
};

} // namespace fots
