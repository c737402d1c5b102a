#pragma once
// A help window: a browser of the program's help files (HTML or plain text, Windows-1251) that
// opens a file at a section and follows the links between the files. It is not modal; its
// owner shows and hides it, and learns when the user closes it.

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace fots {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    // `home`: the program folder whose help files are shown; `name`: the object name.
    HelpWindow(const QString& home, const QString& name, const QString& title, QWidget* parent);

    // Shows the help file at the anchor `section` (its top when empty), brought to the front
    // when `toFront` or when it was hidden. A window that was hidden reads its file again, so
    // an edited file shows.
    void showTopic(const QString& file, const QString& section, bool toFront = true);

signals:
    // The window was shown, or hidden by its owner or closed by the user.
    void shownChanged(bool shown);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void placeBesideTheWork();

    QTextBrowser* browser_;
    bool placed_ = false; // placed at its first showing; then where the user leaves it
};

} // namespace fots
