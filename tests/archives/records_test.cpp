// Record images: every byte of a record belongs to exactly the field the layout names, in
// little-endian order, and the empty record differs from zero only in its day numbers.
#include "archives/arhfamily.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstring>

namespace fots {
namespace {

QByteArray pattern(int size) {
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = static_cast<char>((i * 37 + 11) & 0xFF);
    return b;
}

template <class Record> void expectImageRoundTrip() {
    const QByteArray bytes = pattern(sizeof(Record));
    Record r{};
    ASSERT_TRUE(ReadImage(bytes, 0, r));
    // Every byte read is written back at its place: no byte is left out.
    EXPECT_EQ(RecordImage(r), bytes);
    // On this (little-endian) host the image is the struct's memory: each field is read from
    // the offset at which the struct holds it.
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian)
        EXPECT_EQ(std::memcmp(&r, bytes.constData(), sizeof(Record)), 0);
}

TEST(ArhImage, EveryByteBelongsToItsField) {
    expectImageRoundTrip<Tarh225>();
    expectImageRoundTrip<Tarh227>();
    expectImageRoundTrip<ArhSys>();
    expectImageRoundTrip<Tarh228>();
    expectImageRoundTrip<Tarh229>();
    expectImageRoundTrip<ArhSys234>();
    expectImageRoundTrip<Tarh234>();
}

QByteArray le32(std::int32_t v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    return b;
}

TEST(ArhImage, FieldsAreLittleEndianAtTheirOffsets) {
    Tarh225 a{};
    a.Day = 0x01020304;
    a.Heat = 1.5; // 3F F8 00 00 00 00 00 00
    a.Temp[2] = -2;
    const QByteArray ia = RecordImage(a);
    ASSERT_EQ(ia.size(), 96);
    EXPECT_EQ(ia.mid(88, 4), QByteArray::fromHex("04030201"));
    EXPECT_EQ(ia.mid(8, 8), QByteArray::fromHex("000000000000F83F"));
    EXPECT_EQ(ia.mid(72, 4), QByteArray::fromHex("FEFFFFFF"));

    Tarh227 b{};
    b.Volume[3] = -1.0; // BF F0 ...
    b.Day = 7;
    const QByteArray ib = RecordImage(b);
    ASSERT_EQ(ib.size(), 80);
    EXPECT_EQ(ib.mid(40, 8), QByteArray::fromHex("000000000000F0BF"));
    EXPECT_EQ(ib.mid(72, 4), le32(7));

    Tarh229 c{};
    c.Sys[1].SmallFlowErrTime = 300;
    c.Sys[1].Pressure[1] = 2.0; // 40 00 ...
    const QByteArray ic = RecordImage(c);
    ASSERT_EQ(ic.size(), 352);
    EXPECT_EQ(ic.mid(176 + 128, 4), le32(300));
    EXPECT_EQ(ic.mid(176 + 112, 8), QByteArray::fromHex("0000000000000040"));

    Tarh234 d{};
    d.Sys[0].AuxD = 65535;
    d.Sys[1].Hour = 23;
    const QByteArray id = RecordImage(d);
    ASSERT_EQ(id.size(), 464);
    EXPECT_EQ(id.mid(188, 4), le32(65535));
    EXPECT_EQ(id.mid(232 + 224, 4), le32(23));
}

template <class Record> void expectEmptyImage(std::initializer_list<int> dayOffsets) {
    QByteArray expected(sizeof(Record), '\0');
    for (int offset : dayOffsets)
        expected.replace(offset, 4, le32(-36525));
    EXPECT_EQ(RecordImage(EmptyArhRecord<Record>()), expected);
    EXPECT_EQ(RecordImage(Record{}), QByteArray(sizeof(Record), '\0'));
}

TEST(ArhImage, EmptyRecordIsZeroButItsDays) {
    EXPECT_EQ(le32(-36525), QByteArray::fromHex("5371FFFF"));
    expectEmptyImage<Tarh225>({88});
    expectEmptyImage<Tarh227>({72});
    expectEmptyImage<Tarh228>({172, 176 + 172});
    expectEmptyImage<Tarh229>({172, 176 + 172});
    expectEmptyImage<Tarh234>({228, 232 + 228});
}

TEST(ArhImage, ShortBytesLeaveTheRecordAlone) {
    const QByteArray bytes = pattern(200);
    ArhSys part{};
    part.Day = 77;
    EXPECT_FALSE(ReadImage(bytes, 25, part)); // 175 bytes left
    EXPECT_FALSE(ReadImage(bytes, -1, part));
    EXPECT_FALSE(ReadImage(bytes, 201, part));
    EXPECT_EQ(part.Day, 77);
    EXPECT_EQ(RecordImage(part).left(172), QByteArray(172, '\0'));
    EXPECT_TRUE(ReadImage(bytes, 24, part));
    EXPECT_EQ(RecordImage(part), bytes.mid(24, 176));
}

// A file record carries its padding as it is, so a loaded file saves byte for byte.
TEST(ArhImage, PaddingIsCarriedThrough) {
    QByteArray bytes(96, '\0');
    bytes[93] = 'x';
    Tarh225 r{};
    ASSERT_TRUE(ReadImage(bytes, 0, r));
    EXPECT_EQ(RecordImage(r), bytes);
}

} // namespace
} // namespace fots
