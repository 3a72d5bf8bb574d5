#include "engine/PublicacaoIMPT.h"

#include "platform/os/Exceptions.h"
#include "platform/os/HeldFile.h"
#include "platform/os/RegularFile.h"
#include "platform/os/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Hidden names of our own in the output folder. The temporaries and the
// earlier files moved aside carry six random letters or digits.
const QString kTrava = QStringLiteral(".siops-publicacao.lock");
const QString kDiario = QStringLiteral(".siops-publicacao.journal");
const QString kModeloTemporario = QStringLiteral(".siops-XXXXXX.tmp");
const QByteArray kCabecalho = "SIOPS-PUBLICACAO 1";
const QByteArray kFim = "FIM";

const QRegularExpression &PadraoTemporario()
{
    static const QRegularExpression padrao(QStringLiteral("^\\.siops-[A-Za-z0-9]{6}\\.tmp$"));
    return padrao;
}

const QRegularExpression &PadraoAfastado()
{
    static const QRegularExpression padrao(QStringLiteral("^\\.siops-[A-Za-z0-9]{6}\\.old$"));
    return padrao;
}

struct TEntrada
{
    QString final;
    QString temporario;  // the new file, until it takes its name
    QString afastado;    // the earlier file, once moved aside
};

QString NaPasta(const QString &pasta, const QString &nome)
{
    return QDir(pasta).filePath(nome);
}

QByteArray Caminho(const QString &pasta, const QString &nome)
{
    return QFile::encodeName(NaPasta(pasta, nome));
}

bool Existe(const QByteArray &caminho, struct stat *info = nullptr)
{
    struct stat proprio {};
    return ::lstat(caminho.constData(), info ? info : &proprio) == 0;
}

// Something else than a file under the lock's name is named, being none
// of ours; so is a lock that is protected, not its folder.
QString MotivoFalhaTrava(int erro, const QString &pasta)
{
    const QString trava = NaPasta(pasta, kTrava);
    struct stat info {};
    const bool outroItem = (erro == kNotRegularFileError || erro == EISDIR || erro == ELOOP)
        && Existe(Caminho(pasta, kTrava), &info);
    if (outroItem && S_ISDIR(info.st_mode))
        return QStringLiteral("o item ") + trava + QStringLiteral(" é uma pasta, não um arquivo comum");
    if (outroItem && S_ISLNK(info.st_mode))
        return QStringLiteral("o item ") + trava + QStringLiteral(" é uma ligação simbólica, não um arquivo comum");
    if (erro == kNotRegularFileError)
        return QStringLiteral("o arquivo ") + trava + QStringLiteral(" não é um arquivo comum");
    return FileFailureReason(erro, pasta, trava);
}

int Ensaio(TPassoPublicacaoIMPT passo, const QString &nome)
{
    const auto &antes = EnsaioPublicacaoIMPT().antes;
    return antes ? antes(passo, nome) : 0;
}

// Each change in the folder answers 0 or the errno of its failure.
int Renomeia(TPassoPublicacaoIMPT passo, const QString &pasta, const QString &de, const QString &para,
             const QString &nome)
{
    if (const int erro = Ensaio(passo, nome))
        return erro;
    return ::rename(Caminho(pasta, de).constData(), Caminho(pasta, para).constData()) == 0 ? 0 : errno;
}

int Apaga(TPassoPublicacaoIMPT passo, const QString &pasta, const QString &nome, const QString &nomeEnsaio)
{
    if (const int erro = Ensaio(passo, nomeEnsaio))
        return erro;
    return ::unlink(Caminho(pasta, nome).constData()) == 0 ? 0 : errno;
}

// Makes the folder's entries durable; a file system that cannot sync a
// folder has nothing more to do.
int SincronizaPasta(const QString &pasta)
{
    const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int erro = 0;
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EOPNOTSUPP)
        erro = errno;
    ::close(fd);
    return erro;
}

QByteArray Codifica(const QString &nome)
{
    return QFile::encodeName(nome).toPercentEncoding();
}

QString Decodifica(const QByteArray &campo)
{
    return QFile::decodeName(QByteArray::fromPercentEncoding(campo));
}

QByteArray TextoDiario(const QList<TEntrada> &entradas)
{
    QByteArray texto = kCabecalho + '\n';
    for (const TEntrada &e : entradas)
        texto += Codifica(e.final) + '\t' + Codifica(e.temporario) + '\t' + Codifica(e.afastado) + '\n';
    return texto + kFim + '\n';
}

bool NomeSimples(const QString &nome)
{
    return !nome.isEmpty() && !nome.contains(QLatin1Char('/')) && nome != QLatin1String(".")
        && nome != QLatin1String("..") && nome != kDiario && nome != kTrava
        && std::none_of(nome.cbegin(), nome.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// What stands under a name of the journal is what a run left there: a file
// (an earlier file moved aside may be a link), never a folder, a FIFO or a
// device, which a step would move where the user's files go.
bool ArquivoOuAusente(const QString &pasta, const QString &nome, bool ligacao)
{
    struct stat info {};
    if (nome.isEmpty() || !Existe(Caminho(pasta, nome), &info))
        return true;
    return S_ISREG(info.st_mode) || (ligacao && S_ISLNK(info.st_mode));
}

// The journal's entries; false when it is not one this program wrote whole.
// Only the names in `aceitos` are taken as final names, and only names of
// our own kind as temporaries and earlier files, so a damaged or planted
// journal cannot turn a step against other files. The journal itself is
// read only as a regular file of the folder: never through a link, never
// waiting on a FIFO, never without end from a device.
bool LeDiario(const QString &pasta, const TNomesPublicacaoIMPT &aceitos, QList<TEntrada> &entradas)
{
    QByteArray texto;
    if (ReadRegularFile(NaPasta(pasta, kDiario), 16 * 1024 * 1024, texto, FileLinks::Refuse) != 0)
        return false;
    const QList<QByteArray> linhas = texto.split('\n');
    // The text ends with a line break: the last piece is empty.
    if (linhas.size() < 3 || linhas.first() != kCabecalho || linhas[linhas.size() - 2] != kFim
        || !linhas.last().isEmpty())
        return false;
    for (qsizetype i = 1; i < linhas.size() - 2; ++i) {
        const QList<QByteArray> campos = linhas[i].split('\t');
        if (campos.size() != 3)
            return false;
        const TEntrada e{Decodifica(campos[0]), Decodifica(campos[1]), Decodifica(campos[2])};
        if (!NomeSimples(e.final) || !aceitos.Contem(e.final) || (e.temporario.isEmpty() && e.afastado.isEmpty())
            || (!e.temporario.isEmpty() && !PadraoTemporario().match(e.temporario).hasMatch())
            || (!e.afastado.isEmpty() && !PadraoAfastado().match(e.afastado).hasMatch())
            || !ArquivoOuAusente(pasta, e.final, true) || !ArquivoOuAusente(pasta, e.temporario, false)
            || !ArquivoOuAusente(pasta, e.afastado, true))
            return false;
        entradas << e;
    }
    return true;
}

// Every new file took its name: the step is to be finished, not undone.
// Nothing removes a temporary named in a journal before the journal is
// settled, so an absent temporary means a renamed one.
bool Concluida(const QString &pasta, const QList<TEntrada> &entradas)
{
    for (const TEntrada &e : entradas) {
        if (!e.temporario.isEmpty()
            && (Existe(Caminho(pasta, e.temporario)) || !Existe(Caminho(pasta, e.final))))
            return false;
    }
    return true;
}

struct TFalha
{
    int erro = 0;
    QString nome;
};

// Puts the earlier files back: the new ones return to their temporary names
// first, so that a step interrupted while undone is still seen as undone.
TFalha Desfaz(const QString &pasta, const QList<TEntrada> &entradas)
{
    for (const TEntrada &e : entradas) {
        if (!e.temporario.isEmpty() && !Existe(Caminho(pasta, e.temporario)) && Existe(Caminho(pasta, e.final))) {
            if (const int erro = Renomeia(TPassoPublicacaoIMPT::Desfaz, pasta, e.final, e.temporario, e.final))
                return {erro, e.final};
        }
    }
    for (const TEntrada &e : entradas) {
        if (!e.afastado.isEmpty() && Existe(Caminho(pasta, e.afastado))) {
            if (const int erro = Renomeia(TPassoPublicacaoIMPT::Restaura, pasta, e.afastado, e.final, e.final))
                return {erro, e.final};
        }
    }
    if (const int erro = SincronizaPasta(pasta))
        return {erro, kDiario};
    if (const int erro = Apaga(TPassoPublicacaoIMPT::ApagaDiario, pasta, kDiario, kDiario))
        return {erro, kDiario};
    return {};
}

// Finishes a step whose new files are all in place: the earlier files go
// (one that cannot go stays hidden, for a later run), then the journal.
int Conclui(const QString &pasta, const QList<TEntrada> &entradas)
{
    for (const TEntrada &e : entradas) {
        if (!e.afastado.isEmpty() && Existe(Caminho(pasta, e.afastado)))
            Apaga(TPassoPublicacaoIMPT::ApagaAntigo, pasta, e.afastado, e.final);
    }
    SincronizaPasta(pasta);
    return Apaga(TPassoPublicacaoIMPT::ApagaDiario, pasta, kDiario, kDiario);
}

QString NomeAfastado(const QString &pasta, QSet<QString> &usados)
{
    static const char letras[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (;;) {
        QString nome = QStringLiteral(".siops-");
        for (int i = 0; i < 6; ++i)
            nome += QLatin1Char(letras[QRandomGenerator::global()->bounded(int(sizeof letras - 1))]);
        nome += QStringLiteral(".old");
        if (!usados.contains(nome) && !Existe(Caminho(pasta, nome))) {
            usados.insert(nome);
            return nome;
        }
    }
}

QString FalhaGravacao(const QString &pasta, const QString &nome, int erro)
{
    return QStringLiteral("Não foi possível gravar o arquivo ") + NaPasta(pasta, nome) + QStringLiteral(": ")
        + FileFailureReason(erro, pasta, NaPasta(pasta, nome));
}

// Writes the journal under a temporary name, synced, then gives it its name.
void GravaDiario(const QString &pasta, const QList<TEntrada> &entradas)
{
    if (const int erro = Ensaio(TPassoPublicacaoIMPT::GravaDiario, kDiario))
        throw Exception(FalhaGravacao(pasta, kDiario, erro));
    QString temporario;
    const int fd = NovoTemporarioIMPT(pasta, NaPasta(pasta, kDiario), temporario);
    int erro = WriteAll(fd, TextoDiario(entradas));
    if (erro == 0 && ::fsync(fd) != 0)
        erro = errno;
    if (::close(fd) != 0 && erro == 0)
        erro = errno;
    if (erro == 0 && ::rename(QFile::encodeName(temporario).constData(), Caminho(pasta, kDiario).constData()) != 0)
        erro = errno;
    if (erro != 0) {
        ::unlink(QFile::encodeName(temporario).constData());
        throw Exception(FalhaGravacao(pasta, kDiario, erro));
    }
    if ((erro = SincronizaPasta(pasta)) != 0) {
        ::unlink(Caminho(pasta, kDiario).constData());
        throw Exception(FalhaGravacao(pasta, kDiario, erro));
    }
}

} // namespace

TEnsaioPublicacaoIMPT &EnsaioPublicacaoIMPT()
{
    static TEnsaioPublicacaoIMPT ensaio;
    return ensaio;
}

TTravaPastaIMPT::TTravaPastaIMPT(const QString &pasta, std::chrono::milliseconds espera,
                                 const std::function<bool()> &desiste)
    : FCaminho(NaPasta(pasta, kTrava))
{
    const QByteArray caminho = QFile::encodeName(FCaminho);
    const auto limite = std::chrono::steady_clock::now() + espera;
    for (;;) {
        // Never waits and takes only a regular file: a FIFO laid under the
        // lock's name would otherwise hold the opening.
        const int fd = OpenToHold(caminho, O_CREAT);
        if (fd < 0) {
            const int erro = errno;
            throw Exception(QStringLiteral("Não foi possível gravar na pasta ") + pasta + QStringLiteral(": ")
                            + MotivoFalhaTrava(erro, pasta));
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The holder before us removes the file as it lets go: the lock
            // counts only on the file that still bears the name.
            struct stat aberto {}, nomeado {};
            if (::fstat(fd, &aberto) == 0 && Existe(caminho, &nomeado) && aberto.st_dev == nomeado.st_dev
                && aberto.st_ino == nomeado.st_ino) {
                FFd = fd;
                return;
            }
            ::close(fd);
            continue;
        }
        const int erro = errno;
        if (LocksUnsupported(erro)) {
            FFd = fd;
            return;
        }
        ::close(fd);
        if (erro != EWOULDBLOCK && erro != EINTR)
            throw Exception(QStringLiteral("Não foi possível gravar na pasta ") + pasta + QStringLiteral(": ")
                            + FileFailureReason(erro, pasta, FCaminho));
        if (desiste && desiste())
            throw EAbort(QStringLiteral("Espera pela pasta ") + pasta + QStringLiteral(" cancelada."));
        if (std::chrono::steady_clock::now() >= limite)
            throw Exception(QStringLiteral("A pasta ") + pasta
                            + QStringLiteral(" está em uso por outra geração de arquivos. Aguarde o fim dela e "
                                             "gere os arquivos novamente."));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

TTravaPastaIMPT::~TTravaPastaIMPT()
{
    ::unlink(QFile::encodeName(FCaminho).constData());
    ::close(FFd);
}

int NovoTemporarioIMPT(const QString &pasta, const QString &nomeCompleto, QString &nome)
{
    const auto falha = [&](int erro) {
        return Exception(QStringLiteral("Não foi possível criar o arquivo ") + nomeCompleto + QStringLiteral(": ")
                         + FileFailureReason(erro, pasta));
    };
    // A short hidden name, so that a name near the limit still has room;
    // held while open, so another run's cleaning passes it by.
    QByteArray modelo = Caminho(pasta, kModeloTemporario);
    const int fd = CreateHeldFile(modelo, 4);
    if (fd < 0)
        throw falha(errno);
    // The final file is read by other users' tools, not only by its owner.
    if (::fchmod(fd, 0644) != 0) {
        const int erro = errno;
        ::unlink(modelo.constData());
        ::close(fd);
        throw falha(erro);
    }
    nome = QFile::decodeName(modelo);
    return fd;
}

TNomesPublicacaoIMPT::TNomesPublicacaoIMPT(const QStringList &prefixos, const QStringList &nomes)
{
    for (const QString &prefixo : prefixos)
        Inclui(prefixo, nomes);
}

void TNomesPublicacaoIMPT::Inclui(const QString &prefixo, const QStringList &nomes)
{
    for (const QString &nome : nomes)
        FNomes.insert(prefixo + nome);
}

void AcertaDiarioIMPT(const QString &pasta, const TNomesPublicacaoIMPT &aceitos)
{
    if (!Existe(Caminho(pasta, kDiario)))
        return;
    QList<TEntrada> entradas;
    if (!LeDiario(pasta, aceitos, entradas))
        throw Exception(QStringLiteral("A pasta ") + pasta
                        + QStringLiteral(" tem uma publicação de arquivos interrompida cujo registro (")
                        + NaPasta(pasta, kDiario)
                        + QStringLiteral(") está danificado. Confira os arquivos da pasta e apague esse registro "
                                         "para gerar os arquivos novamente."));
    TFalha falha;
    if (Concluida(pasta, entradas))
        falha = {Conclui(pasta, entradas), kDiario};
    else
        falha = Desfaz(pasta, entradas);
    if (falha.erro != 0)
        throw Exception(QStringLiteral("Não foi possível acertar a publicação de arquivos interrompida na pasta ")
                        + pasta + QStringLiteral(" (arquivo ") + falha.nome + QStringLiteral("): ")
                        + FileFailureReason(falha.erro, pasta, NaPasta(pasta, falha.nome)));
}

void LimpaSobrasIMPT(const QString &pasta)
{
    const QStringList nomes =
        QDir(pasta).entryList({QStringLiteral(".siops-*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &nome : nomes) {
        const QByteArray caminho = Caminho(pasta, nome);
        if (PadraoAfastado().match(nome).hasMatch()) {
            struct stat info {};
            if (Existe(caminho, &info) && S_ISREG(info.st_mode))
                ::unlink(caminho.constData());
            continue;
        }
        if (!PadraoTemporario().match(nome).hasMatch())
            continue;
        // A temporary a live run holds is passed by.
        RemoveUnheldFile(caminho);
    }
}

void PublicaItensIMPT(const QString &pasta, const QList<TItemPublicacaoIMPT> &itens, bool &pendente)
{
    pendente = false;
    // Every target first: an entry in the way stops the step before it
    // touches anything.
    QList<TEntrada> entradas;
    QSet<QString> usados;
    for (const TItemPublicacaoIMPT &item : itens) {
        TEntrada e{item.final, item.temporario, QString()};
        struct stat info {};
        if (Existe(Caminho(pasta, item.final), &info)) {
            const bool arquivo = S_ISREG(info.st_mode) || S_ISLNK(info.st_mode);
            if (!arquivo && !item.temporario.isEmpty())
                throw Exception(QStringLiteral("Não foi possível gravar o arquivo ") + NaPasta(pasta, item.final)
                                + QStringLiteral(": no lugar dele há uma pasta ou outro item que não é um arquivo. "
                                                 "Nenhum arquivo da pasta foi alterado."));
            if (arquivo)
                e.afastado = NomeAfastado(pasta, usados);
        }
        if (!e.temporario.isEmpty() || !e.afastado.isEmpty())
            entradas << e;
    }
    if (entradas.isEmpty())
        return;

    GravaDiario(pasta, entradas);

    QString falha;
    for (const TEntrada &e : std::as_const(entradas)) {
        if (e.afastado.isEmpty())
            continue;
        if (const int erro = Renomeia(TPassoPublicacaoIMPT::Afasta, pasta, e.final, e.afastado, e.final)) {
            falha = QStringLiteral("Não foi possível substituir o arquivo ") + NaPasta(pasta, e.final)
                + QStringLiteral(": ") + FileFailureReason(erro, pasta, NaPasta(pasta, e.final));
            break;
        }
    }
    if (falha.isEmpty()) {
        for (const TEntrada &e : std::as_const(entradas)) {
            if (e.temporario.isEmpty())
                continue;
            if (const int erro = Renomeia(TPassoPublicacaoIMPT::Renomeia, pasta, e.temporario, e.final, e.final)) {
                falha = FalhaGravacao(pasta, e.final, erro);
                break;
            }
        }
    }
    if (falha.isEmpty()) {
        int erro = Ensaio(TPassoPublicacaoIMPT::Confirma, kDiario);
        if (erro == 0)
            erro = SincronizaPasta(pasta);
        if (erro != 0)
            falha = QStringLiteral("Não foi possível gravar os arquivos na pasta ") + pasta + QStringLiteral(": ")
                + FileFailureReason(erro, pasta);
    }
    if (falha.isEmpty()) {
        // Every new file is in place: the run is complete, whatever becomes
        // of the earlier files now; the next run finishes what is left.
        Conclui(pasta, entradas);
        return;
    }
    const TFalha desfeita = Desfaz(pasta, entradas);
    if (desfeita.erro != 0) {
        pendente = true;
        falha += QStringLiteral("\rNão foi possível devolver a pasta ao que era (arquivo ")
            + NaPasta(pasta, desfeita.nome) + QStringLiteral(": ")
            + FileFailureReason(desfeita.erro, pasta, NaPasta(pasta, desfeita.nome))
            + QStringLiteral("); a próxima geração de arquivos nesta pasta a devolverá antes de gravar.");
    }
    throw Exception(falha);
}

void PreparaPastaIMPT(const QString &pasta, const TNomesPublicacaoIMPT &aceitos,
                      const std::function<bool()> &desiste)
{
    const TTravaPastaIMPT trava(pasta, EnsaioPublicacaoIMPT().espera, desiste);
    AcertaDiarioIMPT(pasta, aceitos);
    LimpaSobrasIMPT(pasta);
}

void TentaAcertarPastaIMPT(const QString &pasta, const TNomesPublicacaoIMPT &aceitos) noexcept
{
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir())
        return;
    try {
        const TTravaPastaIMPT trava(pasta, std::chrono::milliseconds(0));
        AcertaDiarioIMPT(pasta, aceitos);
        LimpaSobrasIMPT(pasta);
    } catch (...) {
        // The next run settles the folder again and names what fails.
    }
}
