/*
 * Builds the SIOPS ".IMPT" import files and writes them so that the files of one run appear
 * together. The layout functions give each record family its value columns, and CamposRegistroIMPT
 * turns one TRegistroIMPT into field texts against a layout. TArquivoIMPT collects those fields as
 * Windows-1252 bytes in memory. On Conclui the writer asks a TConjuntoArquivosIMPT for a temporary
 * file, writes it whole and registers it, and a background thread then syncs it. Publica waits for
 * every sync, takes the folder's lock and gives all temporaries their final names; without a set,
 * Conclui makes a one-file set of its own and publishes at once.
 */
#include "engine/ArquivoIMPT.h"
#include "engine/PublicacaoIMPT.h"

#include "platform/os/Win1252.h"

#include "base/BaseDados.Rotinas.h"
#include "base/funcoes_texto.h"
#include "platform/os/Exceptions.h"
#include "platform/os/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <optional>
#include <system_error>
#include <unistd.h>
#include <algorithm>

QString FormataValorIMPT(double valor)
{
    double arredondado = ARREDONDA(2, valor);
    // A value that rounds to zero carries no sign: -0.004 is written 0,00.
    if (arredondado == 0.0)
        arredondado = 0.0;
    // QString::number ignores the locale, so the separator is always "."
    // before it becomes the comma.
    QString texto = QString::number(arredondado, 'f', 2);
    // For example, 1234.5 becomes "1234.50" and is written "1234,50".
    texto.replace(QLatin1Char('.'), QLatin1Char(','));
    return texto;
}

QString CampoValorIMPT(const TColunaValorIMPT &coluna, double valor)
{
    // Column 3 with 10 gives "V3:[>R$10,00<]:-[6](Deduções das Receitas (d))"; a column without a
    // value gives "V2:[>R$<]:-[53](Total Até o Bimestre)".
    return QStringLiteral("V") + QString::number(coluna.coluna) + QStringLiteral(":[>R$")
        + (coluna.comValor ? FormataValorIMPT(valor) : QString()) + coluna.sufixo;
}

int TLayoutIMPT::ColunasComValor() const
{
    // This equals the number of entries of TRegistroIMPT::valores that CamposRegistroIMPT consumes
    // for this layout.
    return int(std::count_if(colunas.begin(), colunas.end(),
                             [](const TColunaValorIMPT &c) { return c.comValor; }));
}

namespace {

TColunaValorIMPT Coluna(int coluna, int item, const QString &rotulo, bool comValor = true)
{
    // The label goes between "](" and a closing ")" as it is, so parentheses inside it are kept
    // untouched in sufixo.
    return {coluna,
            QStringLiteral("<]:-[") + QString::number(item) + QStringLiteral("](") + rotulo
                + QStringLiteral(")"),
            comValor};
}

} // namespace

TLayoutIMPT LayoutReceitaIMPT(bool sextoBimestre)
{
    TLayoutIMPT layout;
    layout.TIPO = QStringLiteral("1");
    layout.colunas = {
        Coluna(0, 17, QStringLiteral("Previsão Inicial das Receitas Brutas (a)")),
        Coluna(1, 15, QStringLiteral("Previsão Atualizada das Receitas Brutas (b)")),
        Coluna(2, 18, QStringLiteral("Receitas Realizadas Brutas (c)")),
        Coluna(3, 6, QStringLiteral("Deduções das Receitas (d)")),
        Coluna(4, 20, QStringLiteral("Receitas Realizadas da base para cálculo do percentual de aplicacao em ASPS (e) = (c-d)")),
        Coluna(5, 5, QStringLiteral("Dedução Para Formação do FUNDEB (f)")),
        Coluna(6, 24, QStringLiteral("Total Geral das Receitas Liquidas Realizadas (g) = (c-d-f)")),
    };
    if (sextoBimestre)
        layout.colunas.append(Coluna(7, 22, QStringLiteral("Receitas Orçadas")));
    return layout;
}

TLayoutIMPT LayoutDespesaIMPT(bool sextoBimestre)
{
    // TIPO and TAG stay empty here, and the order stays the default, by CODIGO.
    TLayoutIMPT layout;
    layout.colunas = {
        Coluna(0, 13, QStringLiteral("Dotação Inicial")),
        Coluna(1, 12, QStringLiteral("Dotação Atualizada")),
        Coluna(2, 9, QStringLiteral("Despesas Empenhadas")),
        Coluna(3, 10, QStringLiteral("Despesas Liquidadas")),
        Coluna(4, 11, QStringLiteral("Despesas Pagas")),
        Coluna(5, 14, QStringLiteral("Inscritas em restos a pagar não processados")),
    };
    if (sextoBimestre)
        layout.colunas.append(Coluna(6, 8, QStringLiteral("Despesas Orçadas")));
    return layout;
}

TLayoutIMPT LayoutDespesaCusteadaIMPT(const QString &tipo)
{
    TLayoutIMPT layout;
    // Records of this family are written with the highest LINHA_NUMERO first.
    layout.ordem = TOrdemIMPT::PorLinhaNumeroDecrescente;
    layout.TIPO = tipo;
    layout.TAG = QStringLiteral("#C3");
    layout.colunas = {
        Coluna(0, 9, QStringLiteral("Despesas Empenhadas")),
        Coluna(1, 10, QStringLiteral("Despesas Liquidadas")),
        Coluna(2, 11, QStringLiteral("Despesas Pagas")),
    };
    return layout;
}

TLayoutIMPT LayoutDisponibilidadeCaixaIMPT()
{
    TLayoutIMPT layout;
    layout.TIPO = QStringLiteral("38");
    layout.TAG = QStringLiteral("#C4");
    layout.colunas = {
        Coluna(0, 51, QStringLiteral("Até o Bimestre (Fundo de Saúde)")),
        Coluna(1, 52, QStringLiteral("Até o Bimestre (Consórcios Públicos em Saúde)")),
        Coluna(2, 53, QStringLiteral("Total Até o Bimestre"), false),
        Coluna(3, 54, QStringLiteral("Total disponibilidade até o bimestre"), false),
    };
    return layout;
}

TLayoutIMPT LayoutConsorciosIMPT()
{
    TLayoutIMPT layout;
    layout.TIPO = QStringLiteral("40");
    layout.TAG = QStringLiteral("#C3");
    layout.colunas = {
        Coluna(0, 56, QStringLiteral("Despesas Empenhadas até o Bimestre")),
        Coluna(1, 57, QStringLiteral("Despesas Liquidadas até o Bimestre")),
        Coluna(2, 58, QStringLiteral("Despesas Pagas até o Bimestre")),
    };
    return layout;
}

TLayoutIMPT LayoutRestosPorExercicioIMPT(TRestosIMPT tipo, int anoExercicio)
{
    // SIOPS item numbers of the nine year triples (processed, unprocessed, total).
    static const int itensInscritos[9][3] = {
        {261, 262, 263}, {147, 148, 149}, {135, 136, 137}, {63, 64, 65}, {66, 67, 68},
        {69, 70, 71}, {72, 73, 74}, {75, 76, 77}, {144, 145, 146}};
    static const int itensPagos[9][3] = {
        {290, 291, 292}, {267, 268, 269}, {150, 151, 152}, {138, 139, 140}, {86, 87, 88},
        {89, 90, 91}, {92, 93, 94}, {95, 96, 97}, {98, 99, 100}};
    static const int itensCancelados[9][3] = {
        {293, 294, 295}, {264, 265, 266}, {153, 154, 155}, {141, 142, 143}, {109, 110, 111},
        {112, 113, 114}, {115, 116, 117}, {118, 119, 120}, {121, 122, 123}};

    // Inscritos keeps the default table; the other two cases switch it.
    const int (*itens)[3] = itensInscritos;
    QStringList radicais;
    QStringList fechamento;
    int itensFechamento[3] = {0, 0, 0};
    TLayoutIMPT layout;
    switch (tipo) {
    case TRestosIMPT::Inscritos:
        layout.TIPO = QStringLiteral("41");
        layout.TAG = QStringLiteral("#C28");
        radicais = {QStringLiteral("Inscritos Processados"), QStringLiteral("Inscritos não Processados"),
                    QStringLiteral("Inscritos Total")};
        fechamento = {QStringLiteral("Restos a Pagar Inscritos Processados"),
                      QStringLiteral("Restos a Pagar Inscritos não Processados"),
                      QStringLiteral("Restos a Pagar Inscritos Total")};
        itensFechamento[0] = 82, itensFechamento[1] = 83, itensFechamento[2] = 84;
        break;
    case TRestosIMPT::Pagos:
        itens = itensPagos;
        layout.TIPO = QStringLiteral("42");
        layout.TAG = QStringLiteral("#C25");
        radicais = {QStringLiteral("Restos a Pagar Pagos Processados"),
                    QStringLiteral("Restos a Pagar Pagos não Processados"),
                    QStringLiteral("Restos a Pagar Pagos Total")};
        // For paid and cancelled commitments, the closing columns reuse the year labels as they
        // are.
        fechamento = radicais;
        itensFechamento[0] = 104, itensFechamento[1] = 105, itensFechamento[2] = 106;
        break;
    case TRestosIMPT::CanceladosPrescritos:
        itens = itensCancelados;
        layout.TIPO = QStringLiteral("44");
        layout.TAG = QStringLiteral("#C25");
        radicais = {QStringLiteral("Restos a Pagar Cancelados Processados"),
                    QStringLiteral("Restos a Pagar Cancelados não Processados"),
                    QStringLiteral("Restos a Pagar Cancelados Total")};
        fechamento = radicais;
        itensFechamento[0] = 127, itensFechamento[1] = 128, itensFechamento[2] = 129;
        break;
    }

    const bool parentesesExtras = tipo != TRestosIMPT::Inscritos;
    for (int k = 1; k <= 9; ++k) {
        for (int j = 0; j < 3; ++j) {
            // Columns 0 to 26 come in year triples. For example, k = 2 and j = 1 give column 4,
            // item itens[1][1] and the label radicais[1] + " - " + (anoExercicio - 2).
            const int coluna = 3 * (k - 1) + j;
            QString rotulo = radicais[j] + QStringLiteral(" - ") + QString::number(anoExercicio - k);
            // Only for Pagos and Cancelados: columns 3 and 7 gain a leading "(" and column 11
            // gains a trailing ")".
            if (parentesesExtras && (coluna == 3 || coluna == 7))
                rotulo.prepend(QLatin1Char('('));
            if (parentesesExtras && coluna == 11)
                rotulo.append(QLatin1Char(')'));
            // The total of each triple (j == 2) is an empty value field, so 18 of the 27 year
            // columns take amounts.
            layout.colunas.append(Coluna(coluna, itens[k - 1][j], rotulo, j != 2));
        }
    }
    // Columns 27 to 30 close the record. All four are empty, so the layout has 31 columns, of
    // which 18 carry values.
    layout.colunas.append(Coluna(27, 81, QStringLiteral("Total Exercícios Anteriores"), false));
    for (int j = 0; j < 3; ++j)
        layout.colunas.append(Coluna(28 + j, itensFechamento[j], fechamento[j], false));
    return layout;
}

QStringList CamposRegistroIMPT(const TLayoutIMPT &layout, const TRegistroIMPT &registro)
{
    QStringList campos{registro.TIPO, registro.CODIGO, registro.LINHA_NUMERO};
    int proximoValor = 0;
    for (const TColunaValorIMPT &coluna : layout.colunas) {
        double valor = 0.0;
        // proximoValor advances only on columns that take an amount. An amount missing at the end
        // of valores is written as 0,00, and surplus amounts are ignored.
        if (coluna.comValor) {
            if (proximoValor < registro.valores.size())
                valor = registro.valores[proximoValor];
            ++proximoValor;
        }
        campos.append(CampoValorIMPT(coluna, valor));
    }
    campos.append(registro.LINHA);
    campos.append(registro.TAG);
    return campos;
}

void OrdenaRegistrosIMPT(const TLayoutIMPT &layout, QList<TRegistroIMPT> &registros)
{
    if (layout.ordem == TOrdemIMPT::PorCodigo) {
        std::stable_sort(registros.begin(), registros.end(),
                         [](const TRegistroIMPT &a, const TRegistroIMPT &b) {
                             // Case-sensitive QString comparison orders by UTF-16 code units, not
                             // by locale.
                             return QString::compare(a.CODIGO, b.CODIGO, Qt::CaseSensitive) < 0;
                         });
    } else {
        // LINHA_NUMERO is an integer column of the working table: an empty
        // text counts as 0.
        std::stable_sort(registros.begin(), registros.end(),
                         [](const TRegistroIMPT &a, const TRegistroIMPT &b) {
                             // toLongLong yields 0 for text that is not a number. The stable sort
                             // keeps equal line numbers in their input order.
                             return a.LINHA_NUMERO.trimmed().toLongLong()
                                 > b.LINHA_NUMERO.trimmed().toLongLong();
                         });
    }
}

QString Retorna_codigo_Linha(const QString &campo, int seq)
{
    const bool codigo = campo == QLatin1String("C");
    if (seq >= 0 && seq <= 4)
        return codigo ? STRZERO(seq + 1, 2) : QString::number(seq + 1);
    if (seq >= 5 && seq <= 8)
        return codigo ? STRZERO(seq + 7, 2) : QString::number(seq + 1620);
    if (seq == 9 || seq == 10)
        return codigo ? STRZERO(seq - 3, 2) : QString::number(seq - 3);
    if (seq == 11)
        return codigo ? QStringLiteral("16") : QStringLiteral("2131");
    if (seq >= 12 && seq <= 15)
        return codigo ? STRZERO(seq - 4, 2) : QString::number(seq - 4);
    return codigo ? STRZERO(seq + 1, 2) : QString::number(seq + 1);
}

QByteArray TextoWin1252(const QString &texto)
{
    QByteArray bytes = Win1252::Encode(texto);
    // The five bytes the code page leaves undefined carry no character that
    // SIOPS could read: they are written as "?" like any other missing one.
    for (char &byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            byte = '?';
    }
    return bytes;
}

namespace {

// The longest name of one folder entry and of a whole path, in bytes of the
// file system's encoding (UTF-8 here).
constexpr qsizetype kMaxNome = 255;
// Both limits are checked in ConfereNomeArquivoIMPT against QFile::encodeName, which gives the
// bytes in the local file-system encoding.
constexpr qsizetype kMaxCaminho = 4095;

QString PastaDe(const QString &nomeCompleto)
{
    // The folder is made absolute, with a relative name resolved against the current directory.
    return QFileInfo(nomeCompleto).absolutePath();
}

} // namespace

void ConfereNomeArquivoIMPT(const QString &nomeCompleto)
{
    const QFileInfo info(nomeCompleto);
    // Both the entry name alone and the whole absolute path are measured. A name within 255 bytes
    // still fails when the folder's path makes the total exceed 4095.
    if (QFile::encodeName(info.fileName()).size() > kMaxNome
        || QFile::encodeName(info.absoluteFilePath()).size() > kMaxCaminho)
        throw Exception(QStringLiteral("O nome do arquivo ") + nomeCompleto
                        + QStringLiteral(" é longo demais para o sistema (até 255 bytes por nome e 4095 por "
                                         "caminho). Escolha uma pasta de caminho mais curto."));
}

// The constructor only checks the name and the folder. No file is touched until Conclui.
TArquivoIMPT::TArquivoIMPT(const QString &nomeCompleto, TConjuntoArquivosIMPT *conjunto)
    : FNome(nomeCompleto), FConjunto(conjunto)
{
    ConfereNomeArquivoIMPT(FNome);
    if (!QFileInfo(PastaDe(FNome)).isDir())
        throw Exception(QStringLiteral("Não foi possível criar o arquivo ") + FNome
                        + QStringLiteral(": a pasta não existe."));
}

TArquivoIMPT::~TArquivoIMPT() = default;

// Each field, the last one included, is followed by ";", and the record ends in CR LF: {"1", "A"}
// becomes "1;A;\r\n".
void TArquivoIMPT::GravaCampos(const QStringList &campos)
{
    if (FConcluido)
        throw Exception(QStringLiteral("O arquivo ") + FNome + QStringLiteral(" já foi concluído."));
    for (const QString &campo : campos) {
        FConteudo += TextoWin1252(campo);
        FConteudo += ';';
    }
    FConteudo += "\r\n";
}

void TArquivoIMPT::GravaRegistro(const TLayoutIMPT &layout, const TRegistroIMPT &registro)
{
    GravaCampos(CamposRegistroIMPT(layout, registro));
}

// A second call does nothing. FConcluido is set only after the write and registration succeed, so
// an exception leaves the writer unfinished.
void TArquivoIMPT::Conclui()
{
    if (FConcluido)
        return;
    // The local set lives only for this call. If anything below throws, its destructor removes the
    // temporary file and the earlier file stays as it was.
    std::optional<TConjuntoArquivosIMPT> proprio;
    TConjuntoArquivosIMPT *conjunto = FConjunto;
    if (!conjunto) {
        // A journal the writer of this same file left names that file.
        const QString nome = QFileInfo(FNome).fileName();
        conjunto = &proprio.emplace(PastaDe(FNome), QString(), QStringList(),
                                    TNomesPublicacaoIMPT({QString()}, {nome}));
    }
    QString temporario;
    // The set records the temporary before any byte is written, so a failed write leaves a file
    // that the set's destructor removes.
    const int fd = conjunto->NovoTemporario(FNome, temporario);
    // WriteAll returns 0 on success or an error code, which FileFailureReason turns into the
    // reason text of the message.
    if (const int erro = WriteAll(fd, FConteudo)) {
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo ") + FNome + QStringLiteral(": ")
                        + FileFailureReason(erro, PastaDe(FNome)));
    }
    // The file is handed over for syncing only once it is written whole.
    conjunto->Registra(fd, temporario, FNome);
    if (proprio)
        proprio->Publica();
    FConcluido = true;
}

TConjuntoArquivosIMPT::TConjuntoArquivosIMPT(const QString &pasta, const QString &prefixo,
                                             const QStringList &nomes, const TNomesPublicacaoIMPT &aceitos,
                                             std::function<bool()> desiste)
    : FPasta(pasta), FPrefixo(prefixo), FNomes(nomes), FAceitos(aceitos), FDesiste(std::move(desiste))
{
    // The folder is checked before PreparaPastaIMPT settles what a killed run left in it.
    if (!QFileInfo(pasta).isDir())
        throw Exception(QStringLiteral("A pasta ") + pasta + QStringLiteral(" não existe."));
    // A journal this set's own kind of run left names its files.
    if (!FPrefixo.isEmpty())
        FAceitos.Inclui(FPrefixo, FNomes);
    PreparaPastaIMPT(FPasta, FAceitos, FDesiste);
}

TConjuntoArquivosIMPT::~TConjuntoArquivosIMPT()
{
    // The sync thread is joined first, so that no fsync can run on a descriptor that is being
    // closed in the loop below.
    EncerraSincronizacao();
    for (const TTemporario &temporario : std::as_const(FTemporarios)) {
        // Removed while still held, so no other run's cleaning takes a
        // name that is about to be free.
        if (!FManterTemporarios)
            QFile::remove(temporario.nome);
        ::close(temporario.fd);
    }
}

int TConjuntoArquivosIMPT::NovoTemporario(const QString &nomeCompleto, QString &temporario)
{
    // The publishing renames within one folder only.
    if (QDir::cleanPath(PastaDe(nomeCompleto)) != QDir(FPasta).absolutePath())
        throw Exception(QStringLiteral("Não foi possível criar o arquivo ") + nomeCompleto
                        + QStringLiteral(": fora da pasta ") + FPasta + QStringLiteral("."));
    const int fd = NovoTemporarioIMPT(FPasta, nomeCompleto, temporario);
    // Tracking the temporary at once lets the destructor remove and close it on any later failure.
    FTemporarios.append({temporario, fd});
    return fd;
}

void TConjuntoArquivosIMPT::Registra(int fd, const QString &temporario, const QString &nomeCompleto)
{
    // FConcluidos is used only by the calling thread, while FPendentes is shared with the sync
    // thread and is touched only under FTrava.
    FConcluidos.append({temporario, nomeCompleto});
    {
        const std::lock_guard<std::mutex> trava(FTrava);
        FPendentes.push_back({fd, nomeCompleto});
    }
    // The thread starts on the first registration, or again after EncerraSincronizacao; later
    // calls only wake it.
    if (!FSincronizador.joinable()) {
        try {
            FSincronizador = std::thread([this] { Sincroniza(); });
        } catch (const std::system_error &) {
            // No thread to be had: the file is synced here and now.
            const std::lock_guard<std::mutex> trava(FTrava);
            for (const TPendente &pendente : FPendentes)
                GuardaFalha(::fsync(pendente.fd) == 0 ? 0 : errno, pendente.nome);
            FPendentes.clear();
            return;
        }
    }
    FAviso.notify_one();
}

// Keeps the run's first failure to sync (called under the lock).
void TConjuntoArquivosIMPT::GuardaFalha(int erro, const QString &nome)
{
    // A later failure never overwrites the first, so Publica reports the earliest file that
    // failed.
    if (erro != 0 && FFalhaErro == 0) {
        FFalhaErro = erro;
        FFalhaNome = nome;
    }
}

// The background thread: syncs the files handed to it, keeping the first
// failure, until told to end and nothing is left. The files stay open, held
// against other runs' cleaning, until they are published or given up.
void TConjuntoArquivosIMPT::Sincroniza()
{
    std::unique_lock<std::mutex> trava(FTrava);
    for (;;) {
        // The thread returns only when the queue is empty, so files still queued when FEncerrar is
        // set are still synced.
        FAviso.wait(trava, [this] { return FEncerrar || !FPendentes.empty(); });
        if (FPendentes.empty())
            return;
        const TPendente pendente = FPendentes.front();
        FPendentes.pop_front();
        // The lock is released during fsync, so Registra can queue further files while the disk
        // works.
        trava.unlock();
        const int erro = ::fsync(pendente.fd) == 0 ? 0 : errno;
        trava.lock();
        GuardaFalha(erro, pendente.nome);
    }
}

void TConjuntoArquivosIMPT::EncerraSincronizacao()
{
    if (!FSincronizador.joinable())
        return;
    {
        const std::lock_guard<std::mutex> trava(FTrava);
        FEncerrar = true;
    }
    FAviso.notify_one();
    FSincronizador.join();
    // Reset after the join, so a later Registra on this set can start a fresh thread.
    FEncerrar = false;
}

void TConjuntoArquivosIMPT::Publica()
{
    // Nothing takes its final name before every file is on the disk.
    EncerraSincronizacao();
    // Any sync failure stops the publishing before the folder is locked or any name changes.
    if (FFalhaErro != 0)
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo ") + FFalhaNome + QStringLiteral(": ")
                        + FileFailureReason(FFalhaErro, PastaDe(FFalhaNome)));

    // The lock object holds the folder until the end of Publica, through the journal repair and
    // the renames.
    const TTravaPastaIMPT trava(FPasta, EnsaioPublicacaoIMPT().espera, FDesiste);
    // A run killed while this one was writing may have left a step half done.
    AcertaDiarioIMPT(FPasta, FAceitos);

    QList<TItemPublicacaoIMPT> itens;
    QSet<QString> finais;
    for (const auto &[temporario, final] : std::as_const(FConcluidos)) {
        // Each item pairs a final name with the temporary that takes it, both as names within
        // FPasta.
        itens.append({QFileInfo(final).fileName(), QFileInfo(temporario).fileName()});
        finais.insert(QFileInfo(final).fileName());
    }
    // Files of the same bimester that this run did not write belong to an
    // earlier run: they go, so the folder holds one run's files only.
    if (!FPrefixo.isEmpty()) {
        for (const QString &nome : std::as_const(FNomes)) {
            const QString antigo = FPrefixo + nome;
            // Only an existing regular file with exactly prefix plus name is listed, with an empty
            // temporary meaning removal.
            if (!finais.contains(antigo) && QFileInfo(QDir(FPasta).filePath(antigo)).isFile())
                itens.append({antigo, QString()});
        }
    }
    bool pendente = false;
    try {
        PublicaItensIMPT(FPasta, itens, pendente);
    } catch (...) {
        // When the publishing is left half done, the temporaries are kept for the next run;
        // otherwise the destructor removes them.
        FManterTemporarios = pendente;
        throw;
    }

    // The published temporaries are the final files now. They were synced,
    // so closing them has nothing left to report.
    QSet<QString> publicados;
    for (const auto &concluido : std::as_const(FConcluidos))
        publicados.insert(concluido.first);
    // The loop runs backwards, so removeAt does not shift entries that are still to be visited.
    for (qsizetype i = FTemporarios.size() - 1; i >= 0; --i) {
        if (publicados.contains(FTemporarios[i].nome)) {
            ::close(FTemporarios[i].fd);
            FTemporarios.removeAt(i);
        }
    }
    // The list is emptied so that a later Publica does not hand these files to PublicaItensIMPT
    // again.
    FConcluidos.clear();
}

void GravaArquivoIMPT(const QString &nomeCompleto, const TLayoutIMPT &layout,
                      QList<TRegistroIMPT> registros, TConjuntoArquivosIMPT *conjunto)
{
    // registros is a copy, so sorting it leaves the caller's list in its own order.
    OrdenaRegistrosIMPT(layout, registros);
    // If the name check or any write throws, the writer is destroyed before Conclui and no
    // temporary was created.
    TArquivoIMPT arquivo(nomeCompleto, conjunto);
    for (const TRegistroIMPT &registro : registros)
        arquivo.GravaRegistro(layout, registro);
    arquivo.Conclui();
}
