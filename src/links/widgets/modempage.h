#pragma once
// The "МОДЕМ" link page `TSmod` (ordinary and GSM modems): the phone book of connections, AT
// commands typed in the number field, dialling and hang-up, with their tool bar
// `ActionToolBar2`. The dialogue's rules live in links/modem.h, the book in links/phonebook.h.

#include "links/phonebook.h"
#include "links/widgets/linktab.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolBar;

namespace fots {

class PortList;

class ModemPage : public LinkTab {
    Q_OBJECT
public:
    explicit ModemPage(const PageContext& context);

    void shown() override { TSmodShow(); }
    // The book is read before the settings are loaded, so that the saved choice finds it.
    void prepare() override;
    void started() override;

    // Handlers, named as the page's events.
    void TSmodShow();
    void TSmodHide();
    void CBconClick();
    void CBtruClick();
    void CBstaClick();
    void AsaveExecute();
    void AdeleteExecute();
    void AcommandExecute();
    void AcallExecute();
    void AdisconExecute();

    // Shows the terminal memo below the page's controls (while "гипертрминал" is ticked).
    void showMemo(QWidget* memo);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Reads the phone book into CBcon; a missing book is created with its sample only when
    // the page is shown. Trouble is said on LMstate.
    void loadBook(bool createWhenMissing);
    // The fields from the chosen connection; `checkPort` also checks its port.
    void fillFromConnection(bool checkPort);
    void checkModemPort();
    DialPlan dialPlan() const;

    QGridLayout* grid_;
    QToolBar* ActionToolBar2;
    QAction *Asave, *Adelete, *Acommand, *Acall, *Adiscon;
    QComboBox* CBcon;
    QLineEdit* Etel;
    PortList* CBmod;
    QCheckBox *CBton, *CBtru, *CBsta;
    QLineEdit *Ekmg, *Etru, *Esta;
    QLabel* LMstate;
    PhoneBook book_;
    QString fallbackPort_;    // the port of the chosen connection when the list lacks it
    int tag_ = -1;            // the chosen connection's index, kept in the settings
    bool active_ = false;     // the modem page is the active link page
    bool gridHidden_ = false; // the state grid was hidden for the page and comes back after it
};

} // namespace fots
