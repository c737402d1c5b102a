#pragma once
// The link page control `PCcon` of the device page: "COM-порт", "МОДЕМ", "СЕТЬ" and "GPRS".
// The active page is the link the exchanges go over; its activation handler runs when it
// is chosen and whenever the Session asks for the link's state. The control is as tall as
// the shown page needs, not as the tallest page; the terminal memo of the "GPRS" page is
// shown on the "МОДЕМ" page while that page is the active one, so the modem's answers can
// be watched while dialling.

#include "app/widgets/page.h"

#include <QTabWidget>

namespace fots {

class ComPage;
class GprsPage;
class LinkTab;
class ModemPage;
class NetPage;

class LinkPages : public QTabWidget {
    Q_OBJECT
public:
    LinkPages(const PageContext& context, QWidget* parent = nullptr);

    // The preparation's steps of the link pages.
    void prepare();
    // The end of the preparation: the saved link page becomes the active link and shows its
    // state; the terminal and port-settings check boxes take effect.
    void started();

    void PCconChange(int index);
    // Runs the activation handler of the active link page.
    void activateLinkPage();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;

private:
    // The control's size around a page of that size.
    QSize aroundPage(QSize page) const;
    // The size follows the shown page; the memo goes where it is watched.
    void followShownPage();

    LinkTab* tab(int index) const;

    Session& session_;
    Dialogs& dialogs_;
    ComPage* TScom;
    ModemPage* TSmod;
    NetPage* TSnet;
    GprsPage* TSgprs;
};

} // namespace fots
