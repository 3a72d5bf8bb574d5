// Reading a whole file under a size bound: a file up to the bound is read
// whole, one byte more is refused and nothing of it is answered.
#include "platform/os/RegularFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>

TEST(RegularFile, AFileUpToTheBoundIsReadWholeAndOneByteMoreIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Caso
    {
        qint64 limite;
        qint64 tamanho;
        int erro;
    };
    // A small bound, and one across the size the reading takes at a time.
    const Caso casos[] = {
        {10, 9, 0},          {10, 10, 0},          {10, 11, EFBIG},
        {65536, 65535, 0},   {65536, 65536, 0},    {65536, 65537, EFBIG},
        {65537, 65537, 0},   {65537, 65538, EFBIG},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << "bound " << c.limite << ", file of " << c.tamanho << " bytes");
        QByteArray conteudo(int(c.tamanho), Qt::Uninitialized);
        for (int i = 0; i < conteudo.size(); ++i)
            conteudo[i] = char('a' + i % 26);
        const QString caminho = dir.filePath(QStringLiteral("arquivo"));
        {
            QFile f(caminho);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(conteudo), c.tamanho);
        }
        QByteArray lido("antes");
        EXPECT_EQ(ReadRegularFile(caminho, c.limite, lido), c.erro);
        if (c.erro == 0) {
            EXPECT_EQ(lido, conteudo);
        } else {
            EXPECT_TRUE(lido.isEmpty()) << lido.size();
        }
    }
}
