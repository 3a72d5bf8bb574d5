// The reasons the program's messages give for a file that could not be
// read or written and for a damaged XML document: Portuguese words, never
// the system's or Qt's English text.

#include "platform/db/DataPacket.h"
#include "platform/os/Exceptions.h"
#include "platform/os/RegularFile.h"
#include "platform/os/SystemReasons.h"
#include "platform/os/WholeFile.h"

#include "fixtures/Immutable.h"
#include "fixtures/SpecialFiles.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>

namespace {

void escreve(const QString &caminho, const QByteArray &conteudo)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(conteudo), conteudo.size());
}

} // namespace

// Each case makes Qt fail to open a path in one particular way and checks the wording
// FileErrorReason derives from that failed file object; a file that opened must give an empty
// reason.
TEST(SystemReasons, FileThatCannotBeOpenedIsExplainedInPortuguese)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder and the regular file serve as obstacles: the folder is opened as if it were a
    // file, and the file is used as if it were a folder.
    const QString pasta = dir.filePath(QStringLiteral("pasta"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString arquivo = dir.filePath(QStringLiteral("arquivo.txt"));
    escreve(arquivo, "x");

    // One case: a label printed on failure, a lambda that performs the failing open and returns
    // the reason, and the expected text as UTF-8.
    struct Caso
    {
        const char *nome;
        std::function<QString()> motivo;
        const char *esperado;
    };
    // The lambdas capture dir and the paths by reference, so they only run while this test's
    // temporary folder exists; each builds its own file object, so no error state carries over
    // from one case to the next.
    const Caso casos[] = {
        {"missing file read", [&] {
             QFile f(dir.filePath(QStringLiteral("nao_existe.xml")));
             f.open(QIODevice::ReadOnly);
             return FileErrorReason(f);
         }, "arquivo ou pasta inexistente"},
        {"missing folder write", [&] {
             // The parent folder sem_pasta is never created, so this write fails the same way as
             // reading a missing file and yields the same reason.
             QFile f(dir.filePath(QStringLiteral("sem_pasta/saida.txt")));
             f.open(QIODevice::WriteOnly);
             return FileErrorReason(f);
         }, "arquivo ou pasta inexistente"},
        {"folder read", [&] {
             QFile f(pasta);
             f.open(QIODevice::ReadOnly);
             return FileErrorReason(f);
         }, "é uma pasta"},
        {"folder write", [&] {
             QFile f(pasta);
             f.open(QIODevice::WriteOnly);
             return FileErrorReason(f);
         }, "é uma pasta"},
        {"folder saved over", [&] {
             // QSaveFile aimed at a folder is expected to give a wording different from QFile's
             // for the same folder, one that speaks of the name rather than of the entry.
             QSaveFile f(pasta);
             f.open(QIODevice::WriteOnly);
             return FileErrorReason(f);
         }, "o nome indica uma pasta"},
        {"file taken for a folder", [&] {
             // arquivo is a regular file, so using it as a path component makes the open fail on
             // that component rather than on the final name.
             QFile f(arquivo + QStringLiteral("/dentro.txt"));
             f.open(QIODevice::WriteOnly);
             return FileErrorReason(f);
         }, "parte do caminho não é uma pasta"},
        {"no error", [&] {
             // The file exists with one byte, so the open succeeds and the reason must be empty
             // rather than some generic text.
             QFile f(arquivo);
             f.open(QIODevice::ReadOnly);
             return FileErrorReason(f);
         }, ""},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(c.motivo(), QString::fromUtf8(c.esperado)) << c.nome;
}

// ErrnoReason turns a number into text: known system numbers and the program's own
// kNotRegularFileError map to fixed wording, and any other number, such as 9999, falls back to a
// phrase that quotes it.
TEST(SystemReasons, ErrorNumbersAreNamedInPortuguese)
{
    const std::pair<int, const char *> casos[] = {
        {ENOENT, "arquivo ou pasta inexistente"},
        {EISDIR, "é uma pasta"},
        {EACCES, "permissão negada"},
        {ENOSPC, "disco cheio: não há espaço livre no dispositivo"},
        {EROFS, "o disco só permite leitura"},
        {kNotRegularFileError, "não é um arquivo comum"},
        {9999, "erro 9999 do sistema"},
    };
    for (const auto &[numero, esperado] : casos)
        EXPECT_EQ(ErrnoReason(numero), QString::fromUtf8(esperado)) << numero;
}

// SystemTextsInPortuguese replaces only the English system phrases it knows, wherever they stand
// in a longer message: in the first case the last line is replaced, while the quoted path and the
// surrounding English lines stay as they are. Text with no known phrase comes back unchanged.
TEST(SystemReasons, SystemTextsQuotedInAMessageTurnPortuguese)
{
    EXPECT_EQ(SystemTextsInPortuguese(QStringLiteral("I/O error during \"open\" operation for file \"/d/R.FDB\"\n"
                                                     "Error while trying to open file\nNo such file or directory")),
              QStringLiteral("I/O error during \"open\" operation for file \"/d/R.FDB\"\n"
                             "Error while trying to open file\narquivo ou pasta inexistente"));
    EXPECT_EQ(SystemTextsInPortuguese(QStringLiteral("Is a directory")), QStringLiteral("é uma pasta"));
    EXPECT_EQ(SystemTextsInPortuguese(QStringLiteral("texto qualquer")), QStringLiteral("texto qualquer"));
}

// XmlErrorReason reads the error left on a stream reader. Empty input counts as a premature end,
// like a truncated document; a repeated attribute is named in the reason; a well-formed document
// must give an empty reason.
TEST(SystemReasons, DamagedXmlIsExplainedInPortuguese)
{
    const std::pair<const char *, const char *> casos[] = {
        {"<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>", "fim prematuro do documento (arquivo incompleto)"},
        {"", "fim prematuro do documento (arquivo incompleto)"},
        {"texto solto", "esperada a marca de abertura de um elemento"},
        {"<DATAPACKET></METADATA>", "as marcas de abertura e de fechamento não correspondem"},
        {"<ROW A=\"1\" A=\"2\"/>", "atributo 'A' repetido"},
        {"<DATAPACKET/><ROW/>", "há conteúdo depois do fim do documento"},
        {"<DATAPACKET/>", ""},
    };
    for (const auto &[xml, esperado] : casos) {
        QXmlStreamReader r{QByteArray(xml)};
        // The whole input must be read before asking for the reason, because the reader reports an
        // error only once parsing reaches the fault; atEnd also turns true after an error, so the
        // loop cannot spin.
        while (!r.atEnd())
            r.readNext();
        // Qt's own errorString is printed on failure, so a mismatch shows which Qt error the text
        // was derived from.
        EXPECT_EQ(XmlErrorReason(r), QString::fromUtf8(esperado)) << xml << " / " << r.errorString().toStdString();
    }
}

// Reading and writing data packets must wrap the reasons above in the program's messages, with a
// different exception type for each kind of failure.
TEST(SystemReasons, DataPacketMessagesCarryThePortugueseReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString truncado = dir.filePath(QStringLiteral("truncado.xml"));
    escreve(truncado, "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                      "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"30\"/>");
    try {
        DataPacketXml::ReadFile(truncado);
        // ADD_FAILURE is non-fatal, so a read that wrongly succeeds is recorded and the later
        // cases still run.
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError &e) {
        // The path is shown with native separators, and the reason is followed by the line where
        // the parser stopped.
        EXPECT_EQ(e.Message(), QStringLiteral("Arquivo \"%1\" não é um pacote de dados válido: fim prematuro do "
                                              "documento (arquivo incompleto) (linha 1)")
                                   .arg(QDir::toNativeSeparators(truncado)));
    }

    // A folder with an .xml name, so the read fails because of what the entry is and not because
    // of its name.
    const QString pasta = dir.filePath(QStringLiteral("pasta.xml"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    // A code list or an exchange file that is a FIFO is refused, not waited on.
    const fixtures::Fifo fifo(dir.filePath(QStringLiteral("fifo.xml")));
    ASSERT_TRUE(fifo.created());
    // Three paths that cannot be read, each with the reason its EFOpenError message must end with;
    // the FIFO is reported with the kNotRegularFileError wording.
    const std::pair<QString, QString> ilegiveis[] = {
        {dir.filePath(QStringLiteral("nao_existe.xml")), QStringLiteral("arquivo ou pasta inexistente")},
        {pasta, QStringLiteral("é uma pasta")},
        {dir.filePath(QStringLiteral("fifo.xml")), QStringLiteral("não é um arquivo comum")},
    };
    for (const auto &[caminho, motivo] : ilegiveis) {
        try {
            DataPacketXml::ReadFile(caminho);
            ADD_FAILURE() << "no error";
        } catch (const EFOpenError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Não foi possível ler o arquivo \"") + QDir::toNativeSeparators(caminho)
                                       + QStringLiteral("\": ") + motivo);
        }
    }
    EXPECT_FALSE(fifo.waited());
    try {
        // Writing over the folder must fail with EFCreateError; only the end of the message is
        // compared, so the reason is fixed but the leading wording is not.
        DataPacketXml::WriteFile(pasta, TDataPacket());
        ADD_FAILURE() << "no error";
    } catch (const EFCreateError &e) {
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral("\": há uma pasta com esse nome"))) << e.Message().toStdString();
    }
}

// FileFailureReason chooses its wording from what it finds at the path, and WriteWholeFile must
// use that same reason when it refuses to replace a file.
TEST(SystemReasons, ARefusedSaveNamesTheFileOrTheFolderAtFault)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pasta = dir.filePath(QStringLiteral("saida"));
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("relacionamento.xml"));
    // protegido names the file that cannot be replaced, while semPermissao names the folder that
    // takes no changes.
    const QString protegido = QStringLiteral("o arquivo ") + arquivo
        + QStringLiteral(" está protegido e não pode ser substituído nem removido");
    const QString semPermissao = QStringLiteral("sem permissão de gravação na pasta ") + pasta;

    // Told from what stands there: an entry there in a folder that takes
    // changes, or none.
    EXPECT_EQ(FileFailureReason(EPERM, dir.path(), dir.filePath(QStringLiteral("nao_existe.xml"))).toStdString(),
              (QStringLiteral("sem permissão de gravação na pasta ") + dir.path()).toStdString());
    // Even with no file name given, an access error is explained as the folder lacking write
    // permission.
    EXPECT_EQ(FileFailureReason(EACCES, dir.path()).toStdString(),
              (QStringLiteral("sem permissão de gravação na pasta ") + dir.path()).toStdString());

    struct Caso
    {
        const char *nome;
        QString protege;  // the entry made immutable
        QString motivo;
    };
    const Caso casos[] = {
        {"an earlier file that is immutable", arquivo, protegido},
        {"a folder that is immutable", pasta, semPermissao},
    };
    // Each case rebuilds the folder and its earlier file and removes the folder afterwards, so the
    // second case does not meet the first case's protection.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(QDir().mkpath(pasta));
        escreve(arquivo, "antigo");
        {
            // The protection lives only inside this inner block, so it is lifted before the folder
            // is removed at the end of the iteration.
            const fixtures::Immutable protecao(c.protege);
            // When the protection cannot be applied, the case is skipped with a note instead of
            // failing. continue also skips the removal, but the next iteration's mkpath and write
            // still succeed over the folder left behind.
            if (!protecao.applied()) {
                std::cout << "[ note ] case \"" << c.nome << "\" not tried: " << protecao.why().toStdString()
                          << std::endl;
                continue;
            }
            // The same reason for a failed step on that file, and for the
            // save that meets it.
            EXPECT_EQ(FileFailureReason(EPERM, pasta, arquivo).toStdString(), c.motivo.toStdString());
            try {
                // The write must be refused with EFCreateError, and its message must end with the
                // same reason FileFailureReason gave.
                WriteWholeFile(arquivo, "novo");
                ADD_FAILURE() << "no failure";
            } catch (const EFCreateError &e) {
                EXPECT_EQ(e.Message().toStdString(),
                          (QStringLiteral("Não foi possível gravar o arquivo \"") + arquivo + QStringLiteral("\": ")
                           + c.motivo)
                              .toStdString());
            }
            // The earlier file as it was, and no temporary beside it.
            EXPECT_EQ(fixtures::FolderSnapshot(pasta),
                      (QMap<QString, QByteArray>{{QStringLiteral("relacionamento.xml"), "antigo"}}));
        }
        ASSERT_TRUE(QDir(pasta).removeRecursively());
    }

    // A folder that is there and takes no new file.
    try {
        // /proc exists but accepts no new entries, so the reason names that folder instead of a
        // permission; this relies on the Linux /proc.
        WriteWholeFile(QStringLiteral("/proc/relacionamento.xml"), "novo");
        ADD_FAILURE() << "no failure";
    } catch (const EFCreateError &e) {
        EXPECT_EQ(e.Message().toStdString(),
                  "Não foi possível gravar o arquivo \"/proc/relacionamento.xml\": a pasta /proc não aceita arquivos "
                  "novos");
    }
}
