// The five bytes Windows-1252 leaves undefined never reach an .IMPT file:
// the characters that decode from them are written as "?".
#include "engine/ArquivoIMPT.h"
#include "platform/os/Win1252.h"

#include <gtest/gtest.h>

TEST(TextoWin1252, EveryUndefinedByteIsWrittenAsAQuestionMark)
{
    for (const unsigned char byte : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        const QString caractere = Win1252::Decode(QByteArray(1, char(byte)));
        ASSERT_EQ(caractere, QString(QChar(byte)));
        EXPECT_EQ(TextoWin1252(QStringLiteral("a") + caractere + QStringLiteral("b")), QByteArray("a?b"))
            << std::hex << int(byte);
    }
}
