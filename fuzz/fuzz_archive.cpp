// Archive replies and archive-file records of every family: a reply of any length and content
// is checked before it is read, a rejected reply leaves the record as it was, and any record
// image (a file may hold anything) turns into row texts.
#include "app/program.h"
#include "archives/arhfamily.h"

#include <QByteArray>

#include <cstdlib>

namespace {

constexpr int kTypes[] = {225, 227, 228, 229, 230, 234, 235};

QByteArray imageOf(const fots::ArhRecord& record) {
    return std::visit([](const auto& r) { return fots::RecordImage(r); }, record);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const int type = kTypes[data[0] % std::size(kTypes)];
    fots::Program program;
    program.CurType = type;
    program.CurNo = 0x1234;
    const int decimals = data[1] % 9;
    program.NumFmt =
        decimals < 2 ? QStringLiteral("%f") : QStringLiteral("%.") + QString::number(decimals) + "f";
    const fots::ArhTables& tables = *fots::arhTablesOf(type);
    const QByteArray rest(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));

    // The bytes as a reply, decoded into a record that starts from the bytes as an image.
    fots::ArhRecord record = *fots::newArhRecord(type);
    std::visit([&rest](auto& r) { (void)fots::ReadImage(rest, 0, r); }, record);
    const QByteArray before = imageOf(record);
    const fots::Tab reply(data + 2, data + size);
    const QString message = fots::DecArh(program, reply, record);
    if (!message.isEmpty() && imageOf(record) != before)
        std::abort();
    if (message.isEmpty() && static_cast<int>(reply.size()) != tables.replyLength)
        std::abort();

    // The bytes as archive-file records: every system part gives one full row.
    for (int system = 0; system < tables.systems; ++system) {
        const QStringList row = fots::ArhToStrings(program, record, system);
        if (row.size() != tables.ArhHeads[0].size())
            std::abort();
    }
    // Images round-trip byte for byte.
    std::visit(
        [&rest](auto r) {
            if (fots::ReadImage(rest, 0, r) && fots::RecordImage(r) != rest.left(sizeof r))
                std::abort();
        },
        record);
    return 0;
}
