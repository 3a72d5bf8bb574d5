/*
 * Loads the official funding-source lists, either from the compiled-in resources or from an
 * installation folder, checks their tab-separated format, and decides which copy the writer uses.
 * carrega is the entry point. It always reads the shipped list through embarcada. When the folder
 * holds a file of the same name, it reads that file with le and keeps it only if verificaInstalada
 * finds no fault, judged against the manifest and the shipped rows. lerTexto is the single reader
 * for both sources. Read, decoding and format failures surface as Exception, which carrega catches
 * and reports through recusa.
 */
#include "fontes/CatalogoFontes.h"

#include "platform/os/Exceptions.h"
#include "platform/os/RegularFile.h"
#include "platform/os/Win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <cerrno>

// The resource initialiser lives in this static library; calling it here
// keeps the linker from dropping the compiled-in lists.
static void iniciaRecursosCatalogos()
{
    // The static local's initialiser runs once per process, so later calls only read the flag.
    static const bool feito = [] {
        Q_INIT_RESOURCE(catalogos);
        return true;
    }();
    (void)feito;
}

namespace CatalogoFontes {

namespace {

const QString kPastaRecursos = QStringLiteral(":/fontes/catalogos/");

// Index of the description argument that a complete row must carry.
int colunaDescricao(const QString &tabela)
{
    // These tables have their description at argument 1 of colunas: NOME, DESCRICAO or
    // VINGRUPONOME.
    if (tabela == QLatin1String("FONTE_STN") || tabela == QLatin1String("FONINDUSO")
        || tabela == QLatin1String("FONRO") || tabela == QLatin1String("VINGRUPO"))
        return 1;
    // Here the description is argument 2: FONGRUPODESC, FONCODIGODESC or VINCODIGONOME.
    if (tabela == QLatin1String("FONGRUPO") || tabela == QLatin1String("FONCODIGO")
        || tabela == QLatin1String("VINCODIGO"))
        return 2;
    // Other tables have no description requirement in linhaCompleta.
    return -1;
}

// Codes are compared by the number their digits form (codes of one list
// share a shape), by their text when they have no digits.
int comparaCodigos(const QString &a, const QString &b)
{
    // Keeps only the digits, so "1.500" becomes 1500 and "2.5" versus "10" compares 25 with 10,
    // giving 1.
    auto digitos = [](const QString &s) {
        QString d;
        for (QChar c : s)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                d += c;
        return d;
    };
    const QString da = digitos(a);
    const QString db = digitos(b);
    if (!da.isEmpty() && !db.isEmpty()) {
        const qint64 na = da.toLongLong();
        const qint64 nb = db.toLongLong();
        return na < nb ? -1 : na > nb ? 1 : 0;
    }
    // When either code has no digit, the comparison falls back to plain text order.
    return QString::compare(a, b);
}

bool cabeWin1252(const QString &texto)
{
    // A text passes when encoding it and decoding it back gives the same text.
    return Win1252::Decode(Win1252::Encode(texto)) == texto;
}

QString lerTexto(const QString &arquivo)
{
    QByteArray bytes;
    int erro = 0;
    // Resource paths are opened with QFile, and a failure to open is reported as EIO.
    if (arquivo.startsWith(kPastaRecursos)) {
        QFile f(arquivo);
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
        else
            erro = EIO;
    } else {
        // An installed list lies in a folder users fill.
        erro = ReadRegularFile(arquivo, 16 * 1024 * 1024, bytes);
    }
    if (erro == kNotRegularFileError || erro == EISDIR)
        throw Exception(QStringLiteral("%1 (não é um arquivo comum).").arg(QDir::toNativeSeparators(arquivo)));
    if (erro != 0)
        throw Exception(QStringLiteral("%1 (não foi possível ler o arquivo).").arg(QDir::toNativeSeparators(arquivo)));
    // Stateless decoding of the whole buffer; any invalid byte sequence raises instead of being
    // accepted.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8.decode(bytes);
    if (utf8.hasError())
        throw Exception(QStringLiteral("%1 (o arquivo não está em UTF-8).").arg(QDir::toNativeSeparators(arquivo)));
    return texto;
}

}  // namespace

QStringList colunas(const QString &tabela)
{
    // The order is the writer's argument order; le expects the header "seq", these names, then
    // "origem".
    static const QHash<QString, QStringList> porTabela = {
        {QStringLiteral("FONTE_STN"), {QStringLiteral("FONTE_STN"), QStringLiteral("NOME"), QStringLiteral("FUNCAO")}},
        {QStringLiteral("FONINDUSO"), {QStringLiteral("FONINDUSO"), QStringLiteral("DESCRICAO")}},
        {QStringLiteral("FONGRUPO"),
         {QStringLiteral("FONGRUPO"), QStringLiteral("FONTIPO"), QStringLiteral("FONGRUPODESC")}},
        {QStringLiteral("FONCODIGO"),
         {QStringLiteral("FONCODIGO"), QStringLiteral("TIPO"), QStringLiteral("FONCODIGODESC"),
          QStringLiteral("VINCULADO")}},
        {QStringLiteral("FONRO"), {QStringLiteral("FONRO"), QStringLiteral("DESCRICAO")}},
        {QStringLiteral("VINCODIGO"),
         {QStringLiteral("VINGRUPO"), QStringLiteral("VINCODIGO"), QStringLiteral("VINCODIGONOME")}},
        {QStringLiteral("VINGRUPO"),
         {QStringLiteral("VINGRUPO"), QStringLiteral("VINGRUPONOME"), QStringLiteral("VINCODIGONOME"),
          QStringLiteral("VINCODIGO"), QStringLiteral("DETALHAMENTO")}},
    };
    // value() returns an empty list for an unknown name, which is how separaNome rejects it.
    return porTabela.value(tabela);
}

QList<Manifesto> manifestos()
{
    iniciaRecursosCatalogos();
    QList<Manifesto> lista;
    const QString texto = lerTexto(kPastaRecursos + QStringLiteral("MANIFESTO.tsv"));
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    // Starts at 1 to skip the header; i + 1 in the message is the 1-based file line.
    for (int i = 1; i < linhas.size(); ++i) {
        QString linha = linhas[i];
        // The trailing '\r' is dropped so CRLF files split into the same six columns.
        if (linha.endsWith(QLatin1Char('\r')))
            linha.chop(1);
        if (linha.isEmpty())
            continue;
        const QStringList c = linha.split(QLatin1Char('\t'));
        if (c.size() != 6)
            throw Exception(QStringLiteral("Manifesto das listas oficiais: linha %1 mal formada.").arg(i + 1));
        Manifesto m;
        m.lista = c[0];
        // toInt gives 0 for a non-number, so that list counts as not in the manifest.
        m.chamadas = c[1].toInt();
        m.codigos = c[2].toInt();
        m.menor = c[3];
        m.maior = c[4];
        m.sentinela = c[5];
        lista.append(m);
    }
    return lista;
}

Manifesto manifesto(const QString &lista)
{
    // The manifest is read once, on first call. If that read throws, the static is left
    // uninitialised and the next call reads again.
    static const QList<Manifesto> todos = manifestos();
    for (const Manifesto &m : todos)
        if (m.lista == lista)
            return m;
    // A list missing from the manifest comes back with chamadas 0, which completa and
    // verificaInstalada treat as unknown.
    Manifesto vazio;
    vazio.lista = lista;
    return vazio;
}

bool separaNome(const QString &nome, QString *escopo, int *ano, QString *tabela)
{
    // For "FEDERAL_2023_FONTE_STN", p1 is 7 and p2 is 12, giving year 2023 and table "FONTE_STN".
    // Everything after the second underscore, underscores included, is the table.
    const int p1 = nome.indexOf(QLatin1Char('_'));
    const int p2 = p1 < 0 ? -1 : nome.indexOf(QLatin1Char('_'), p1 + 1);
    if (p1 <= 0 || p2 < 0)
        return false;
    // The outputs are written only when both the year and the table are valid.
    bool ok = false;
    const int a = nome.mid(p1 + 1, p2 - p1 - 1).toInt(&ok);
    if (!ok || colunas(nome.mid(p2 + 1)).isEmpty())
        return false;
    *escopo = nome.left(p1);
    *ano = a;
    *tabela = nome.mid(p2 + 1);
    return true;
}

QString nomeArquivo(const QString &lista)
{
    return lista + QStringLiteral(".tsv");
}

QString Lista::codigo(const Linha &linha) const
{
    const QStringList &v = linha.valores;
    if (v.isEmpty())
        return QString();
    // VINCODIGO's first two arguments are VINGRUPO and VINCODIGO; in VINGRUPO's column list, index
    // 3 is VINCODIGO.
    if (tabela == QLatin1String("VINCODIGO") && v.size() > 1)
        return v[0] + QLatin1Char('.') + v[1];
    if (tabela == QLatin1String("VINGRUPO") && v.size() > 3 && !v[3].trimmed().isEmpty())
        return v[0] + QLatin1Char('.') + v[3];
    return v[0];
}

bool Lista::linhaCompleta(const Linha &linha) const
{
    // Rows marked "-" keep seq 0 and so never count as complete.
    if (linha.seq <= 0)
        return false;
    if (linha.origem.trimmed().isEmpty() || linha.origem.startsWith(QLatin1String("parcial")))
        return false;
    if (linha.valores.isEmpty() || linha.valores[0].trimmed().isEmpty())
        return false;
    const int d = colunaDescricao(tabela);
    if (d >= 0 && (d >= linha.valores.size() || linha.valores[d].trimmed().isEmpty()))
        return false;
    // Every federal source carries its purpose text from 2022 on.
    if (tabela == QLatin1String("FONTE_STN") && ano >= 2022
        && (linha.valores.size() < 3 || linha.valores[2].trimmed().isEmpty()))
        return false;
    return true;
}

int Lista::completas() const
{
    int n = 0;
    for (const Linha &l : linhas)
        if (linhaCompleta(l))
            ++n;
    return n;
}

bool Lista::completa() const
{
    const Manifesto m = manifesto(nome);
    // A list absent from the manifest is never complete, whatever its rows.
    return m.chamadas > 0 && linhas.size() == m.chamadas && completas() == m.chamadas;
}

Lista le(const QString &arquivo, const QString &nome)
{
    Lista lista;
    lista.nome = nome;
    lista.arquivo = arquivo;
    const QString mostrado = QDir::toNativeSeparators(arquivo);
    if (!separaNome(nome, &lista.escopo, &lista.ano, &lista.tabela))
        throw Exception(QStringLiteral("%1 (nome de lista desconhecido).").arg(mostrado));

    const QStringList esperado =
        QStringList{QStringLiteral("seq")} + colunas(lista.tabela) + QStringList{QStringLiteral("origem")};
    const QStringList linhas = lerTexto(arquivo).split(QLatin1Char('\n'));
    int numero = 0;
    // numero counts blank lines too, so messages point at the real file line.
    for (QString linha : linhas) {
        ++numero;
        if (linha.endsWith(QLatin1Char('\r')))
            linha.chop(1);
        if (numero == 1) {
            if (linha.split(QLatin1Char('\t')) != esperado)
                throw Exception(QStringLiteral("%1 (a primeira linha deve ser \"%2\").")
                                    .arg(mostrado, esperado.join(QLatin1Char(' '))));
            continue;
        }
        // This also skips the empty string left after a final newline.
        if (linha.isEmpty())
            continue;
        const QStringList c = linha.split(QLatin1Char('\t'));
        if (c.size() != esperado.size())
            throw Exception(QStringLiteral("%1 (a linha %2 tem %3 colunas, e não %4).")
                                .arg(mostrado)
                                .arg(numero)
                                .arg(c.size())
                                .arg(esperado.size()));
        Linha l;
        // "-" is accepted without parsing and leaves seq at 0.
        bool ok = c[0] == QLatin1String("-");   // a row whose place in the list is not known
        if (!ok)
            l.seq = c[0].toInt(&ok);
        if (!ok)
            throw Exception(QStringLiteral("%1 (a linha %2 não começa por um número de sequência).")
                                .arg(mostrado)
                                .arg(numero));
        // The writer's arguments are every column between "seq" and "origem".
        l.valores = c.mid(1, c.size() - 2);
        l.origem = c.last();
        lista.linhas.append(l);
    }
    return lista;
}

Lista embarcada(const QString &nome)
{
    iniciaRecursosCatalogos();
    const QString arquivo = kPastaRecursos + nomeArquivo(nome);
    // A name absent from the resources gives a list with no rows; separaNome's result is ignored,
    // so a malformed name leaves scope, year and table at their defaults.
    if (!QFile::exists(arquivo)) {
        // A list the program does not ship yet: every row is missing.
        Lista vazia;
        vazia.nome = nome;
        vazia.arquivo = arquivo;
        separaNome(nome, &vazia.escopo, &vazia.ano, &vazia.tabela);
        return vazia;
    }
    return le(arquivo, nome);
}

QString verificaInstalada(const Lista &instalada, const Lista &embarcada)
{
    // The checks run in order, stopping at the first failure: manifest entry, row count, each
    // row's completeness and encoding, key bounds, distinct count, and finally presence and order
    // of the shipped codes.
    const Manifesto m = manifesto(instalada.nome);
    if (m.chamadas <= 0)
        return QStringLiteral("a lista não consta do manifesto do programa");
    if (instalada.linhas.size() != m.chamadas)
        return QStringLiteral("tem %1 linhas e a lista oficial tem %2").arg(instalada.linhas.size()).arg(m.chamadas);
    QSet<QString> distintos;
    for (int i = 0; i < instalada.linhas.size(); ++i) {
        const Linha &l = instalada.linhas[i];
        const int linhaDoArquivo = i + 2;   // after the header line
        if (!instalada.linhaCompleta(l))
            return QStringLiteral("a linha %1 está incompleta").arg(linhaDoArquivo);
        for (const QString &v : l.valores)
            if (!cabeWin1252(v))
                return QStringLiteral("a linha %1 tem caracteres fora do Windows-1252").arg(linhaDoArquivo);
        const QString codigo = instalada.codigo(l);
        // The bounds of the group writer's lists are group codes.
        const QString limitado =
            instalada.tabela == QLatin1String("VINGRUPO") ? codigo.section(QLatin1Char('.'), 0, 0) : codigo;
        if (comparaCodigos(limitado, m.menor) < 0 || comparaCodigos(limitado, m.maior) > 0)
            return QStringLiteral("o código %1 está fora dos limites %2 a %3").arg(codigo, m.menor, m.maior);
        // A repeated code is counted once, which is what the distinct-code figure measures.
        distintos.insert(codigo);
    }
    if (distintos.size() != m.codigos)
        return QStringLiteral("tem %1 códigos distintos e a lista oficial tem %2").arg(distintos.size()).arg(m.codigos);
    // The codes the program ships must all be there, those it places in the
    // same order.
    for (const Linha &e : embarcada.linhas)
        if (e.seq <= 0 && !distintos.contains(embarcada.codigo(e)))
            return QStringLiteral("falta o código %1").arg(embarcada.codigo(e));
    // j only moves forward, so installed rows may have extra codes in between, but the shipped
    // placed codes must keep their relative order. For example, shipped A then B against installed
    // B then A: A is found at index 1, and the search for B starts at 2 and fails.
    int j = 0;
    for (const Linha &e : embarcada.linhas) {
        if (e.seq <= 0)
            continue;
        const QString codigo = embarcada.codigo(e);
        while (j < instalada.linhas.size() && instalada.codigo(instalada.linhas[j]) != codigo)
            ++j;
        if (j == instalada.linhas.size())
            return QStringLiteral("falta o código %1 ou está fora da ordem da lista").arg(codigo);
        ++j;
    }
    return QString();
}

Lista carrega(const QString &nome, const QString &pasta, QString *recusa)
{
    // The shipped list is read outside the try, so a fault in it propagates to the caller instead
    // of becoming a refusal.
    Lista padrao = embarcada(nome);
    if (pasta.isEmpty())
        return padrao;
    const QString arquivo = QDir(pasta).filePath(nomeArquivo(nome));
    if (!QFileInfo::exists(arquivo))
        return padrao;
    QString motivo;
    // Read, encoding and format errors in the installed file, raised by lerTexto or le, all end as
    // a refusal rather than propagating.
    try {
        Lista instalada = le(arquivo, nome);
        instalada.instalada = true;
        motivo = verificaInstalada(instalada, padrao);
        if (motivo.isEmpty())
            return instalada;
        motivo = QStringLiteral("Lista oficial recusada: %1 (%2).").arg(QDir::toNativeSeparators(arquivo), motivo);
    } catch (const Exception &e) {
        motivo = QStringLiteral("Lista oficial recusada: ") + e.Message();
    }
    // recusa is optional, and it is written only when an installed file exists and is refused.
    if (recusa)
        *recusa = motivo;
    return padrao;
}

}  // namespace CatalogoFontes
