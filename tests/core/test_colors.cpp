/*
 * Checks the hex writers against fixed cases. ColorToHex writes an int colour as six upper-case
 * digits with the low byte first. ByteToHex writes one component, given as a double, as two
 * digits. AppendHexByte and HexDigitValue must carry every byte there and back.
 */
#include "generator/colors.h"
#include "generator/hex.h"

#include <QtTest>

using namespace tindlewick;

class TestColors : public QObject {
    Q_OBJECT
  private slots:
    void colorToHex_data();
    void colorToHex();
    void byteToHex_data();
    void byteToHex();
    void hexDigitsReadBack();
};

void TestColors::colorToHex_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("hex");
    QTest::newRow("black") << 0 << "000000";
    QTest::newRow("white") << 0xFFFFFF << "FFFFFF";
    // Bytes come out low first: 255 fills only the low byte, so FF leads, and 0xFF0000 puts FF
    // last.
    QTest::newRow("red is the low byte") << 255 << "FF0000";
    QTest::newRow("blue") << 0xFF0000 << "0000FF";
    QTest::newRow("grey") << (204 | 204 << 8 | 204 << 16) << "CCCCCC";
    QTest::newRow("orange") << (255 | 128 << 8) << "FF8000";
    // 86 | 52<<8 | 18<<16 is 0x123456, and its bytes written low first read 56 34 12.
    QTest::newRow("86 52 18") << (86 | 52 << 8 | 18 << 16) << "563412";
}

void TestColors::colorToHex() {
    QFETCH(int, value);
    QFETCH(QString, hex);
    QCOMPARE(QString::fromStdString(ColorToHex(value)), hex);
}

void TestColors::byteToHex_data() {
    QTest::addColumn<double>("component");
    QTest::addColumn<QString>("hex");
    QTest::newRow("0") << 0.0 << "00";
    QTest::newRow("15") << 15.0 << "0F";
    QTest::newRow("16") << 16.0 << "10";
    QTest::newRow("200") << 200.0 << "C8";
    QTest::newRow("255") << 255.0 << "FF";
}

void TestColors::byteToHex() {
    QFETCH(double, component);
    QFETCH(QString, hex);
    QCOMPARE(QString::fromStdString(ByteToHex(component)), hex);
}

void TestColors::hexDigitsReadBack() {
    // Every byte written as two digits reads back, in either case; no other character is a digit.
    for (int byte = 0; byte < 256; ++byte) {
        std::string hex;
        AppendHexByte(hex, static_cast<unsigned char>(byte));
        QCOMPARE(HexDigitValue(hex[0]) * 16 + HexDigitValue(hex[1]), byte);
        const std::string small = QString::fromStdString(hex).toLower().toStdString();
        QCOMPARE(HexDigitValue(small[0]) * 16 + HexDigitValue(small[1]), byte);
    }
    int digits = 0;
    // Every char value is tried; 22 is the ten decimal digits plus a to f and A to F.
    for (int c = -128; c < 128; ++c)
        digits += HexDigitValue(static_cast<char>(c)) >= 0 ? 1 : 0;
    QCOMPARE(digits, 22);
}

QTEST_APPLESS_MAIN(TestColors)
#include "test_colors.moc"
