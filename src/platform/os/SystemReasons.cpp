/*
 * Turns the system's and Qt's English error texts into Portuguese reasons for messages shown to
 * the user. File and XML errors are first looked up in tables of Qt's own texts: fixed ones, and
 * patterns whose one argument is carried over. File texts that match none are tried as system
 * error texts, and what is left falls back to a reason chosen by the error kind. ErrnoReason names
 * an error number, and ReadFailureMessage and SystemTextsInPortuguese build on it.
 */
#include "platform/os/SystemReasons.h"

#include "platform/os/RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDevice>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cerrno>
#include <iterator>

namespace {

// One Qt text that never carries an argument, with the Portuguese reason that replaces it.
struct FixedText
{
    const char *context;   // Qt's translation context of the text
    const char *english;
    const char *portuguese;
};

// One Qt text whose single argument is matched by the first group of the expression.
struct PatternText
{
    const char *pattern;   // Qt's English text with its argument as a group
    const char *portuguese;  // "%1" takes the group
};

// Qt's text as it stands or as its translation shows it.
bool sameText(const QString &text, const FixedText &fixed)
{
    const QString english = QString::fromLatin1(fixed.english);
    // The translated form is compared too, so a match still holds when a Qt translation is
    // installed and errorString answers it.
    return text == english || text == QCoreApplication::translate(fixed.context, fixed.english);
}

QString fromTables(const QString &text, const FixedText *fixed, size_t fixedCount, const PatternText *patterns,
                   size_t patternCount)
{
    // Fixed texts are tried before patterns, so an exact entry wins over a pattern that would also
    // match it.
    for (size_t i = 0; i < fixedCount; ++i) {
        if (sameText(text, fixed[i]))
            return QString::fromUtf8(fixed[i].portuguese);
    }
    for (size_t i = 0; i < patternCount; ++i) {
        // Each pattern is anchored at both ends, so it must match the whole text; it is compiled
        // anew on every call.
        const QRegularExpression expression(QLatin1Char('^') + QString::fromLatin1(patterns[i].pattern)
                                            + QLatin1Char('$'));
        const QRegularExpressionMatch match = expression.match(text);
        if (match.hasMatch())
            return QString::fromUtf8(patterns[i].portuguese).arg(match.captured(1));
    }
    return QString();
}

// Texts Qt's file devices set themselves, without an error number.
const FixedText kFileTexts[] = {
    {"QIODevice", "file to open is a directory", "é uma pasta"},
    {"QIODevice", "Unknown error", "erro desconhecido"},
    {"QIODevice", "No file engine available", "o arquivo não está acessível"},
    {"QSaveFile", "Filename refers to a directory", "o nome indica uma pasta"},
    {"QSaveFile", "Writing canceled by application", "gravação cancelada"},
    {"QFile", "Destination file exists", "o arquivo de destino já existe"},
    {"QFile", "Cannot remove source file", "não foi possível remover o arquivo de origem"},
    {"QFile", "Failure to write block", "falha ao gravar um bloco do arquivo"},
};

// The file name Qt puts in place of the group is carried into the reason.
const PatternText kFilePatterns[] = {
    {"Existing file (.*) is not writable", "o arquivo existente %1 não pode ser alterado"},
};

// The reader's texts.
const FixedText kXmlTexts[] = {
    {"QXmlStream", "Premature end of document.", "fim prematuro do documento (arquivo incompleto)"},
    {"QXmlStream", "Start tag expected.", "esperada a marca de abertura de um elemento"},
    {"QXmlStream", "Invalid XML character.", "caractere inválido no XML"},
    {"QXmlStream", "Invalid XML name.", "nome inválido no XML"},
    {"QXmlStream", "Invalid document.", "documento inválido"},
    {"QXmlStream", "Extra content at end of document.", "há conteúdo depois do fim do documento"},
    {"QXmlStream", "Opening and ending tag mismatch.", "as marcas de abertura e de fechamento não correspondem"},
    {"QXmlStream", "Invalid entity value.", "valor de entidade inválido"},
    {"QXmlStream", "Invalid XML version string.", "versão do XML inválida"},
    {"QXmlStream", "Unsupported XML version.", "versão do XML não suportada"},
    {"QXmlStream", "Encountered incorrectly encoded content.", "conteúdo com codificação incorreta"},
    {"QXmlStream", "Sequence ']]>' not allowed in content.", "a sequência ']]>' não é permitida no conteúdo"},
    {"QXmlStream", "Invalid character reference.", "referência de caractere inválida"},
    {"QXmlStream", "XML declaration not at start of document.", "a declaração XML não está no início do documento"},
    {"QXmlStream", "Invalid attribute in XML declaration.", "atributo inválido na declaração XML"},
    {"QXmlStream", "Standalone accepts only yes or no.", "standalone aceita apenas yes ou no"},
    {"QXmlStream", "The standalone pseudo attribute must appear after the encoding.",
     "o atributo standalone deve vir depois de encoding"},
    {"QXmlStream", "Illegal namespace declaration.", "declaração de espaço de nomes inválida"},
    {"QXmlStream", "Expected character data.", "esperado texto"},
    {"QXmlStream", "Invalid processing instruction name.", "nome de instrução de processamento inválido"},
    {"QXmlStream", "Self-referencing entity detected.", "entidade que se refere a si mesma"},
    {"QXmlStream", "Entity expands to more characters than the entity expansion limit.",
     "entidade maior que o limite de expansão"},
};

// These are regular expressions: literal dots are escaped, and in "Expected ..., but got" only the
// text that was got is carried over.
const PatternText kXmlPatterns[] = {
    {"Attribute '(.*)' redefined\\.", "atributo '%1' repetido"},
    {"Expected .*, but got '(.*)'\\.", "'%1' fora do lugar"},
    {"Unexpected '(.*)'\\.", "'%1' inesperado"},
    {"Entity '(.*)' not declared\\.", "entidade '%1' não declarada"},
    {"Namespace prefix '(.*)' not declared", "prefixo de espaço de nomes '%1' não declarado"},
    {"Encoding (.*) is unsupported", "codificação %1 não suportada"},
    {"(.*) is an invalid encoding name\\.", "%1 não é um nome de codificação válido"},
};

// The error number whose system text is `text`, as Qt's file devices write
// it; 0 when none is.
int errnoOfText(const QString &text)
{
    // Numbers from 1 to 199 are tried against qt_error_string; a text for a higher number, or one
    // in another wording, finds none.
    for (int number = 1; number < 200; ++number) {
        if (qt_error_string(number) == text)
            return number;
    }
    return 0;
}

// The reason chosen by the kind of a file device error when its text matches no table and no
// system text.
QString fileErrorKind(QFileDevice::FileError error)
{
    switch (error) {
    // NoError gives no reason; UnspecifiedError, and any kind not listed, falls to the general
    // reason below.
    case QFileDevice::NoError: return QString();
    case QFileDevice::ReadError: return QStringLiteral("erro de leitura");
    case QFileDevice::WriteError: return QStringLiteral("erro de gravação");
    case QFileDevice::FatalError: return QStringLiteral("erro grave no acesso ao arquivo");
    case QFileDevice::ResourceError: return QStringLiteral("recursos do sistema esgotados");
    case QFileDevice::OpenError: return QStringLiteral("o arquivo não pôde ser aberto");
    case QFileDevice::AbortError: return QStringLiteral("operação interrompida");
    case QFileDevice::TimeOutError: return QStringLiteral("tempo esgotado");
    case QFileDevice::RemoveError: return QStringLiteral("o arquivo não pôde ser removido");
    case QFileDevice::RenameError: return QStringLiteral("o arquivo não pôde ser renomeado");
    case QFileDevice::PositionError: return QStringLiteral("erro de posicionamento no arquivo");
    case QFileDevice::ResizeError: return QStringLiteral("o tamanho do arquivo não pôde ser alterado");
    case QFileDevice::PermissionsError: return QStringLiteral("as permissões do arquivo não puderam ser alteradas");
    case QFileDevice::CopyError: return QStringLiteral("o arquivo não pôde ser copiado");
    case QFileDevice::UnspecifiedError: break;
    }
    return QStringLiteral("erro no acesso ao arquivo");
}

}  // namespace

QString ErrnoReason(int errorNumber)
{
    // Numbers not listed, negative ones included, read as "erro N do sistema": 999 gives "erro 999
    // do sistema".
    switch (errorNumber) {
    case EPERM: return QStringLiteral("operação não permitida");
    case ENOENT: return QStringLiteral("arquivo ou pasta inexistente");
    case EINTR: return QStringLiteral("operação interrompida");
    case EIO: return QStringLiteral("erro de entrada e saída no dispositivo");
    case ENXIO: return QStringLiteral("dispositivo ou endereço inexistente");
    case EBADF: return QStringLiteral("descritor de arquivo inválido");
    case EAGAIN: return QStringLiteral("recurso temporariamente indisponível");
    case ENOMEM: return QStringLiteral("memória insuficiente");
    case EACCES: return QStringLiteral("permissão negada");
    case EBUSY: return QStringLiteral("dispositivo ou recurso ocupado");
    case EEXIST: return QStringLiteral("o arquivo já existe");
    case EXDEV: return QStringLiteral("origem e destino em dispositivos diferentes");
    case ENODEV: return QStringLiteral("dispositivo inexistente");
    case ENOTDIR: return QStringLiteral("parte do caminho não é uma pasta");
    case EISDIR: return QStringLiteral("é uma pasta");
    case EINVAL: return QStringLiteral("argumento inválido");
    case ENFILE: return QStringLiteral("arquivos abertos demais no sistema");
    case EMFILE: return QStringLiteral("arquivos abertos demais");
    case ETXTBSY: return QStringLiteral("arquivo em uso");
    case EFBIG: return QStringLiteral("arquivo grande demais");
    case ENOSPC: return QStringLiteral("disco cheio: não há espaço livre no dispositivo");
    case EROFS: return QStringLiteral("o disco só permite leitura");
    case EMLINK: return QStringLiteral("ligações demais");
    case EPIPE: return QStringLiteral("comunicação interrompida");
    case ENAMETOOLONG: return QStringLiteral("nome de arquivo longo demais");
    case ENOLCK: return QStringLiteral("nenhuma trava de arquivo disponível");
    case ENOTEMPTY: return QStringLiteral("a pasta não está vazia");
    case ELOOP: return QStringLiteral("ligações simbólicas demais no caminho");
    case EOVERFLOW: return QStringLiteral("valor grande demais para o tipo de dado");
    case EOPNOTSUPP: return QStringLiteral("operação não suportada");
    case ENETUNREACH: return QStringLiteral("rede inacessível");
    case ECONNRESET: return QStringLiteral("conexão encerrada pelo outro lado");
    case ETIMEDOUT: return QStringLiteral("tempo de conexão esgotado");
    case ECONNREFUSED: return QStringLiteral("conexão recusada");
    case EHOSTUNREACH: return QStringLiteral("máquina inacessível");
    case ESTALE: return QStringLiteral("referência de arquivo de rede expirada");
    case EDQUOT: return QStringLiteral("cota de disco esgotada");
    // The program's own code from OpenRegularFile for a FIFO, a device or a socket.
    case kNotRegularFileError: return QStringLiteral("não é um arquivo comum");
    default: break;
    }
    return QStringLiteral("erro %1 do sistema").arg(errorNumber);
}

QString ReadFailureMessage(const QString &path, int errorNumber)
{
    // The path is shown with the platform's native separators.
    return QStringLiteral("Não foi possível ler o arquivo \"%1\": %2")
        .arg(QDir::toNativeSeparators(path), ErrnoReason(errorNumber));
}

QString FileErrorReason(const QFileDevice &file)
{
    // A device with no error gives an empty reason, whatever errorString says.
    if (file.error() == QFileDevice::NoError)
        return QString();
    const QString text = file.errorString();
    const QString known = fromTables(text, kFileTexts, std::size(kFileTexts), kFilePatterns, std::size(kFilePatterns));
    if (!known.isEmpty())
        return known;
    // A text that equals a system error text, such as the one for ENOENT, maps back to that
    // number's reason.
    if (const int number = errnoOfText(text))
        return ErrnoReason(number);
    // Last, the reason comes from the error kind alone, without the detail of the text.
    return fileErrorKind(file.error());
}

QString SystemTextsInPortuguese(const QString &text)
{
    // Each line is translated on its own, so a multi-line text keeps its other lines as they are.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        // Only a whole line, spaces trimmed, that equals a system text is replaced; its
        // indentation goes with it, and blank lines stay.
        if (const int number = errnoOfText(trimmed))
            line = ErrnoReason(number);
    }
    // Lines are joined back with "\n", so the number of lines is kept.
    return lines.join(QLatin1Char('\n'));
}

QString XmlErrorReason(const QXmlStreamReader &reader)
{
    // A reader with no error answers an empty reason.
    switch (reader.error()) {
    case QXmlStreamReader::NoError:
        return QString();
    case QXmlStreamReader::CustomError:
        // Raised by the program's own reading, in its own words.
        return reader.errorString();
    default:
        break;
    }
    // Codes other than NoError and CustomError first look for Qt's text in the tables.
    const QString known =
        fromTables(reader.errorString(), kXmlTexts, std::size(kXmlTexts), kXmlPatterns, std::size(kXmlPatterns));
    if (!known.isEmpty())
        return known;
    // With no table match, only two kinds have reasons of their own; every other kind reads as
    // malformed XML.
    switch (reader.error()) {
    case QXmlStreamReader::PrematureEndOfDocumentError:
        return QStringLiteral("fim prematuro do documento (arquivo incompleto)");
    case QXmlStreamReader::UnexpectedElementError:
        return QStringLiteral("elemento inesperado");
    default:
        return QStringLiteral("XML malformado");
    }
}
