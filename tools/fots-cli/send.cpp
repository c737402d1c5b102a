// fots-cli send: one raw frame on the link, as the debug console sends it, and the reply as it
// arrives, in hex and, along a command table, decoded.

#include "base/gridfile.h"
#include "commands.h"
#include "console/cmdtable.h"
#include "console/debugconsole.h"
#include "link.h"
#include "links/rawreceiver.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace fots::cli {
namespace {

// main adds the link options for every command, so only --table is added here.
void addOptions(QCommandLineParser& parser) {
    addOptionOnce(parser, {QStringLiteral("table"),
                           QStringLiteral("send: a command table to decode the reply along."),
                           QStringLiteral("FILE")});
}

// The serial line's raw receive path: the reply ends when it stops growing for a tick of the
// receive timer, or is missing when no byte comes within the input time-out.
QByteArray serialReply(Program& program, Link& link, const QByteArray& frame) {
    // For this exchange the receiver is put in its debug-page mode and port events are switched
    // on; PortEventsOff is set back to true after the wait.
    SerialPort& port = link.session().links().port();
    RawReceiver& receiver = link.session().receiver();
    receiver.debugPageShown = true;
    program.PortEventsOff = false;
    if (!port.open())
        throw std::runtime_error(
            QStringLiteral("НЕТ СВЯЗИ (%1): %2").arg(link.describe(), port.lastError()).toStdString());
    // Clearing the receiver first keeps leftover bytes out of the reply.
    receiver.clear();
    if (port.send(frame) != frame.size())
        throw std::runtime_error(
            QStringLiteral("НЕТ СВЯЗИ (%1): кадр не передан").arg(link.describe()).toStdString());
    QByteArray reply;
    // The local loop waits for either signal: debugAnswer stores the text, while noAnswer leaves
    // reply empty. Both connections use the loop as their context, so they end when it is
    // destroyed.
    QEventLoop loop;
    QObject::connect(&receiver, &RawReceiver::debugAnswer, &loop, [&](const QByteArray& text) {
        reply = text;
        loop.quit();
    });
    QObject::connect(&receiver, &RawReceiver::noAnswer, &loop, &QEventLoop::quit);
    receiver.expectAnswer(port.inputTimeout());
    loop.exec();
    program.PortEventsOff = true;
    return reply;
}

// Exits with kOk when any reply came and kLinkFailed when none did. The hex bytes may be spread
// over several arguments, which are joined with spaces before parsing.
int send(Program& program, const QCommandLineParser& parser, const QStringList& args) {
    Tab frame;
    if (args.isEmpty() || !parseHex(args.join(QLatin1Char(' ')), frame))
        throw UsageError{
            QStringLiteral("вызов: send БАЙТЫ [--table ФАЙЛ], например send \"06 E1 16 00 01 02\"")};
    TextGrid table;
    const bool decode = parser.isSet(QStringLiteral("table"));
    if (decode) {
        // Loads a tab-separated grid. Carriage returns in the loader's error are turned into
        // spaces so the message prints on one line.
        const QString error = LoadGridFile(table, parser.value(QStringLiteral("table")), QLatin1Char('\t'));
        if (!error.isEmpty())
            throw UsageError{QString(error).replace(QLatin1Char('\r'), QLatin1Char(' '))};
    }
    Link link(program, parser);
    LinkStack& links = link.session().links();
    Tab reply;
    // There are three paths: the imitation answers in-process; --udp sends to the engine's address
    // and waits for the port's input time-out; otherwise the serial port is used.
    if (link.engine().imitation)
        links.imitation().Imitate(frame, reply);
    else if (parser.isSet(QStringLiteral("udp"))) {
        ExchangeEngine& engine = link.engine();
        if (!links.udp().send(engine.ipAddress, engine.ipPort, TabToStr(frame)))
            throw std::runtime_error(QStringLiteral("НЕТ СВЯЗИ (%1)").arg(link.describe()).toStdString());
        reply = StrToTab(links.udp().receive(links.port().inputTimeout()));
    } else
        reply = StrToTab(serialReply(program, link, TabToStr(frame)));

    // The reply is decoded only when a table was given and something came back.
    const QStringList lines = decode && !reply.empty() ? DecodeReply(table, reply) : QStringList();
    if (parser.isSet(QStringLiteral("json"))) {
        QJsonObject o{{QStringLiteral("request"), hexText(frame)}};
        if (!reply.empty())
            o.insert(QStringLiteral("reply"), hexText(reply));
        if (decode)
            o.insert(QStringLiteral("lines"), QJsonArray::fromStringList(lines));
        print(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    } else {
        print(QStringLiteral("> ") + hexText(frame));
        if (!reply.empty())
            print(QStringLiteral("< ") + hexText(reply));
        for (const QString& line : lines)
            print(line);
    }
    // With an empty reply the request is still printed (and with --json and a table, an empty
    // lines array) before the run fails.
    if (reply.empty()) {
        std::fprintf(stderr, "НЕТ ОТВЕТА (%s)\n", qPrintable(link.describe()));
        return kLinkFailed;
    }
    return kOk;
}

const RegisterCommand registered({QStringLiteral("send"),
                                  QStringLiteral("send a raw frame on the link and print the reply "
                                                 "(send HEX [--table FILE] decodes it along a table)"),
                                  addOptions, send});

} // namespace
} // namespace fots::cli
