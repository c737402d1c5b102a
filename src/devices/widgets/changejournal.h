#pragma once
// The change journal "ЖУИ" (`AReadChang`) of the device page: reads all entries into the
// shared grid `sgsp`, one row per entry and heating system, and marks in each entry the
// values that differ from the entry in force before it. The action is offered by the
// journal's rules and unchecked when state reading or an archive file is switched on.

#include <QObject>

class QAction;

namespace fots {

class Page;
class PageHost;
class Session;
class StatusSink;
struct Program;
struct JournalRead;

class ChangeJournal : public QObject {
    Q_OBJECT
public:
    // `page`: the device page, shown while the journal is read. `readState`, `readFile`: the
    // actions that uncheck the journal.
    ChangeJournal(Page& page, PageHost& host, Session& session, QAction* journal, QAction* readState,
                  QAction* readFile);

    void AReadChangExecute();
    // The user chose the type by hand (network settings).
    void typeChosen(int type);

private:
    void show(const std::vector<JournalRead>& read);

    Page& page_;
    PageHost& host_;
    Session& session_;
    QAction* journal_;
};

} // namespace fots
