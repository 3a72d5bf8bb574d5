// Publishing a run's files all or none: obstacles on the way, a run killed
// at each step and settled by the next, two runs into one folder, the
// user's files beside the set and the leftovers of killed runs. Whatever
// happens, the folder ends with the earlier set or the complete new set,
// byte for byte, and the user's files as they were.
#include "engine/ArquivoIMPT.h"
#include "engine/PublicacaoIMPT.h"

#include "platform/os/Exceptions.h"

#include "fixtures/Immutable.h"
#include "fixtures/SpecialFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <atomic>
#include <csignal>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

const QString kPrefixo = QStringLiteral("1º_Bimestre_");
// Every file a run of this test writes, after the prefix.
const QStringList kNomes{QStringLiteral("Receitas.IMPT"), QStringLiteral("Despesas.IMPT"),
                         QStringLiteral("Caixa.IMPT"), QStringLiteral("Consórcios.IMPT")};

// The names the runs of this test publish: all a journal they left may hold.
TNomesPublicacaoIMPT Aceitos()
{
    return TNomesPublicacaoIMPT({kPrefixo}, kNomes);
}

using TPasta = QMap<QString, QByteArray>;

// Every entry of a folder with its bytes; a folder shows as "<pasta>".
TPasta Retrato(const QString &pasta)
{
    return fixtures::FolderSnapshot(pasta);
}

std::string Mostra(const TPasta &p)
{
    std::string texto;
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        texto += "\n  " + it.key().toStdString() + " = " + it.value().toStdString();
    return texto;
}

void Escreve(const QString &pasta, const TPasta &arquivos)
{
    for (auto it = arquivos.cbegin(); it != arquivos.cend(); ++it) {
        QFile f(QDir(pasta).filePath(it.key()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << it.key().toStdString();
        ASSERT_EQ(f.write(it.value()), it.value().size());
    }
}

TPasta Une(TPasta a, const TPasta &b)
{
    for (auto it = b.cbegin(); it != b.cend(); ++it)
        a.insert(it.key(), it.value());
    return a;
}

// The earlier run wrote three files; the new one replaces two of them,
// adds one and no longer writes the third.
const TPasta kAnterior{{kPrefixo + QStringLiteral("Receitas.IMPT"), "1;receita antiga;\r\n"},
                       {kPrefixo + QStringLiteral("Despesas.IMPT"), "3;despesa antiga;\r\n"},
                       {kPrefixo + QStringLiteral("Consórcios.IMPT"), "40;consorcio antigo;\r\n"}};
const TPasta kNovo{{kPrefixo + QStringLiteral("Receitas.IMPT"), "1;receita nova;\r\n"},
                   {kPrefixo + QStringLiteral("Despesas.IMPT"), "3;despesa nova;\r\n"},
                   {kPrefixo + QStringLiteral("Caixa.IMPT"), "38;caixa novo;\r\n"}};
// The user's files beside the set, some named like ours, one hidden and
// one like our temporaries without being one.
const TPasta kUsuario{{QStringLiteral("notas.txt"), "do usuario"},
                      {kPrefixo + QStringLiteral("Notas do contador.IMPT"), "do contador"},
                      {kPrefixo + QStringLiteral("Receitas (cópia).IMPT"), "copia"},
                      {QStringLiteral("1º_bimestre_receitas.impt"), "minusculas"},
                      {kPrefixo + QStringLiteral("Consórcios.IMPT.bak"), "reserva"},
                      {QStringLiteral(".configuracao"), "oculto"},
                      {QStringLiteral(".siops-nota.tmp"), "parecido"}};

// Sets the publishing's test seam for the life of the object.
struct Ensaio
{
    explicit Ensaio(std::function<int(TPassoPublicacaoIMPT, const QString &)> antes,
                    std::chrono::milliseconds espera = std::chrono::milliseconds(30000))
    {
        EnsaioPublicacaoIMPT().antes = std::move(antes);
        EnsaioPublicacaoIMPT().espera = espera;
    }
    ~Ensaio() { EnsaioPublicacaoIMPT() = TEnsaioPublicacaoIMPT(); }
};

// Marks the thread of the first of two runs into one folder.
thread_local bool tPrimeiraExecucao = false;

// A thread of a test, joined however the test ends: a failed assertion
// returns early and the code under test may throw, and a thread still
// joinable then would end the whole test program, hiding every later
// result. `solta`, called once before the join, lets go of whatever the
// test holds the thread by.
class FioDoTeste
{
public:
    explicit FioDoTeste(std::function<void()> corpo, std::function<void()> solta = {})
        : FSolta(std::move(solta)), FFio(std::move(corpo))
    {
    }
    ~FioDoTeste() { Junta(); }
    FioDoTeste(const FioDoTeste &) = delete;
    FioDoTeste &operator=(const FioDoTeste &) = delete;

    void Junta()
    {
        if (FSolta)
            std::exchange(FSolta, nullptr)();
        if (FFio.joinable())
            FFio.join();
    }

private:
    std::function<void()> FSolta;
    std::thread FFio;
};

// A failure injected at the n-th change of the given kind (1-based).
std::function<int(TPassoPublicacaoIMPT, const QString &)> FalhaNo(TPassoPublicacaoIMPT passo, int n,
                                                                  int erro = EIO)
{
    auto contagem = std::make_shared<int>(0);
    return [=](TPassoPublicacaoIMPT p, const QString &) { return p == passo && ++*contagem == n ? erro : 0; };
}

class PublicacaoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        pasta = dir.path();
        Escreve(pasta, Une(kAnterior, kUsuario));
    }

    // A whole run: the new set written through a set of files and
    // published. Raises as the run would.
    void Publica(const TPasta &novo = kNovo)
    {
        TConjuntoArquivosIMPT conjunto(pasta, kPrefixo, kNomes);
        Grava(conjunto, novo);
        conjunto.Publica();
    }

    // The fixture's folder afresh, with the earlier set and the user's files.
    void Refaz()
    {
        ASSERT_TRUE(QDir(pasta).removeRecursively() && QDir().mkpath(pasta));
        Escreve(pasta, anterior);
    }

    // The changes of a whole run's publishing, in order, as the seam sees
    // them; the folder is made afresh after it.
    // A run publishing the fixture's new set, for a thread of its own,
    // marked as the first run; what it raises is kept in `falha`.
    std::function<void()> PublicacaoAoFundo(std::exception_ptr &falha)
    {
        return [this, &falha] {
            tPrimeiraExecucao = true;
            try {
                Publica();
            } catch (...) {
                falha = std::current_exception();
            }
        };
    }

    QList<TPassoPublicacaoIMPT> PassosDeUmaPublicacao()
    {
        QList<TPassoPublicacaoIMPT> passos;
        {
            const Ensaio ensaio([&](TPassoPublicacaoIMPT p, const QString &) {
                passos << p;
                return 0;
            });
            Publica();
        }
        Refaz();
        return passos;
    }

    void Grava(TConjuntoArquivosIMPT &conjunto, const TPasta &novo)
    {
        for (auto it = novo.cbegin(); it != novo.cend(); ++it) {
            TArquivoIMPT arquivo(QDir(pasta).filePath(it.key()), &conjunto);
            QByteArray campos = it.value();
            campos.chop(3);  // the writer adds the last ";" and the line end
            QStringList textos;
            for (const QByteArray &campo : campos.split(';'))
                textos << QString::fromLatin1(campo);
            arquivo.GravaCampos(textos);
            arquivo.Conclui();
        }
    }

    QTemporaryDir dir;
    QString pasta;
    const TPasta anterior = Une(kAnterior, kUsuario);
    const TPasta novo = Une(kNovo, kUsuario);
};

} // namespace

TEST_F(PublicacaoTest, ARunReplacesTheEarlierSetAndKeepsTheUsersFiles)
{
    Publica();
    EXPECT_EQ(Retrato(pasta), novo) << Mostra(Retrato(pasta));
}

TEST_F(PublicacaoTest, AnObstacleOnTheWayLeavesTheEarlierSetAsItWas)
{
    const QString caixa = kPrefixo + QStringLiteral("Caixa.IMPT");
    const QString consorcios = kPrefixo + QStringLiteral("Consórcios.IMPT");
    const QString despesas = kPrefixo + QStringLiteral("Despesas.IMPT");
    struct Caso
    {
        const char *nome;
        std::function<int(TPassoPublicacaoIMPT, const QString &)> falha;
        bool pastaNoLugar;
        QString mensagem;  // how the message starts
        QString protegido = {};  // an earlier file made immutable for the case
    };
    const Caso casos[] = {
        {"a folder stands where a new file must go", {}, true,
         QStringLiteral("Não foi possível gravar o arquivo ") + QDir(pasta).filePath(caixa)
             + QStringLiteral(": no lugar dele há uma pasta ou outro item que não é um arquivo. Nenhum arquivo da "
                              "pasta foi alterado.")},
        {"the journal cannot be written", FalhaNo(TPassoPublicacaoIMPT::GravaDiario, 1, ENOSPC), false,
         QStringLiteral("Não foi possível gravar o arquivo ") + QDir(pasta).filePath(QStringLiteral(".siops-publicacao.journal"))
             + QStringLiteral(": espaço em disco insuficiente na pasta ") + pasta},
        {"the first earlier file cannot be moved", FalhaNo(TPassoPublicacaoIMPT::Afasta, 1, EPERM), false,
         QStringLiteral("Não foi possível substituir o arquivo ")},
        {"the last earlier file cannot be moved", FalhaNo(TPassoPublicacaoIMPT::Afasta, 3, EPERM), false,
         QStringLiteral("Não foi possível substituir o arquivo ") + QDir(pasta).filePath(consorcios)
             + QStringLiteral(": o arquivo ") + QDir(pasta).filePath(consorcios)
             + QStringLiteral(" está protegido e não pode ser substituído nem removido")},
        {"an earlier file is immutable", {}, false,
         QStringLiteral("Não foi possível substituir o arquivo ") + QDir(pasta).filePath(despesas)
             + QStringLiteral(": o arquivo ") + QDir(pasta).filePath(despesas)
             + QStringLiteral(" está protegido e não pode ser substituído nem removido"),
         despesas},
        {"the first new file is refused its name", FalhaNo(TPassoPublicacaoIMPT::Renomeia, 1), false,
         QStringLiteral("Não foi possível gravar o arquivo ")},
        {"the second new file is refused its name", FalhaNo(TPassoPublicacaoIMPT::Renomeia, 2), false,
         QStringLiteral("Não foi possível gravar o arquivo ")},
        {"the last new file is refused its name", FalhaNo(TPassoPublicacaoIMPT::Renomeia, 3), false,
         QStringLiteral("Não foi possível gravar o arquivo ")},
        {"the folder cannot be synced", FalhaNo(TPassoPublicacaoIMPT::Confirma, 1), false,
         QStringLiteral("Não foi possível gravar os arquivos na pasta ") + pasta},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Refaz();
        TPasta esperado = anterior;
        if (c.pastaNoLugar) {
            ASSERT_TRUE(QDir(pasta).mkdir(caixa));
            esperado.insert(caixa, "<pasta>");
        }
        std::optional<fixtures::Immutable> protecao;
        if (!c.protegido.isEmpty()) {
            protecao.emplace(QDir(pasta).filePath(c.protegido));
            if (!protecao->applied()) {
                std::cout << "[ note ] case \"" << c.nome << "\" not tried: " << protecao->why().toStdString()
                          << std::endl;
                continue;
            }
        }
        const Ensaio ensaio(c.falha);
        try {
            Publica();
            ADD_FAILURE() << "no failure";
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().startsWith(c.mensagem)) << e.Message().toStdString();
        }
        EXPECT_EQ(Retrato(pasta), esperado) << Mostra(Retrato(pasta));
    }
}

TEST_F(PublicacaoTest, AnEarlierFileThatCannotBeRemovedOnceTheNewSetIsInPlaceIsNoFailure)
{
    // The new files are complete and in place: the run succeeds, and the
    // earlier file stays hidden until a later run removes it.
    {
        const Ensaio ensaio(FalhaNo(TPassoPublicacaoIMPT::ApagaAntigo, 2, EPERM));
        Publica();
    }
    TPasta visiveis;
    const TPasta retrato = Retrato(pasta);
    for (auto it = retrato.cbegin(); it != retrato.cend(); ++it) {
        if (!it.key().startsWith(QStringLiteral(".siops-")) || kUsuario.contains(it.key()))
            visiveis.insert(it.key(), it.value());
    }
    EXPECT_EQ(visiveis, novo) << Mostra(retrato);
    EXPECT_EQ(retrato.size(), novo.size() + 1) << Mostra(retrato);

    PreparaPastaIMPT(pasta, Aceitos());
    EXPECT_EQ(Retrato(pasta), novo) << Mostra(Retrato(pasta));
}

TEST_F(PublicacaoTest, AFailedPutBackLeavesTheJournalAndTheNextRunRestoresTheEarlierSet)
{
    // The second new file is refused, and so is putting the first earlier
    // file back: the folder is mixed until the next run settles it.
    {
        auto renomeia = FalhaNo(TPassoPublicacaoIMPT::Renomeia, 2);
        auto restaura = FalhaNo(TPassoPublicacaoIMPT::Restaura, 1);
        const Ensaio ensaio([&](TPassoPublicacaoIMPT p, const QString &n) { return renomeia(p, n) + restaura(p, n); });
        try {
            Publica();
            ADD_FAILURE() << "no failure";
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("a próxima geração de arquivos nesta pasta a devolverá")))
                << e.Message().toStdString();
        }
    }
    EXPECT_NE(Retrato(pasta), anterior);
    EXPECT_TRUE(QFile::exists(QDir(pasta).filePath(QStringLiteral(".siops-publicacao.journal"))));

    PreparaPastaIMPT(pasta, Aceitos());
    EXPECT_EQ(Retrato(pasta), anterior) << Mostra(Retrato(pasta));
}

TEST_F(PublicacaoTest, AJournalLeftAfterTheNewSetWasInPlaceIsFinishedByTheNextRun)
{
    {
        const Ensaio ensaio(FalhaNo(TPassoPublicacaoIMPT::ApagaDiario, 1));
        Publica();
    }
    EXPECT_TRUE(QFile::exists(QDir(pasta).filePath(QStringLiteral(".siops-publicacao.journal"))));
    TentaAcertarPastaIMPT(pasta, Aceitos());
    EXPECT_EQ(Retrato(pasta), novo) << Mostra(Retrato(pasta));
}

TEST_F(PublicacaoTest, AJournalIsJudgedByTheNamesHandedInWhateverRanBefore)
{
    // A run of this process published these very names before another,
    // killed after moving the earlier revenue file aside, left its journal.
    Publica();
    Refaz();
    const QString receita = kPrefixo + QStringLiteral("Receitas.IMPT");
    ASSERT_TRUE(QFile::rename(QDir(pasta).filePath(receita), QDir(pasta).filePath(QStringLiteral(".siops-Zz99Yy.old"))));
    Escreve(pasta, {{QStringLiteral(".siops-Ef34Gh.tmp"), "1;receita nova;\r\n"},
                    {QStringLiteral(".siops-publicacao.journal"),
                     "SIOPS-PUBLICACAO 1\n1%C2%BA_Bimestre_Receitas.IMPT\t.siops-Ef34Gh.tmp\t.siops-Zz99Yy.old\nFIM\n"}});
    const TPasta antes = Retrato(pasta);

    // Settled for the runs of another bimester only, the journal is none of theirs.
    const TNomesPublicacaoIMPT outroBimestre({QStringLiteral("2º_Bimestre_")}, kNomes);
    TentaAcertarPastaIMPT(pasta, outroBimestre);
    EXPECT_EQ(Retrato(pasta), antes) << Mostra(Retrato(pasta));
    try {
        PreparaPastaIMPT(pasta, outroBimestre);
        ADD_FAILURE() << "no refusal";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("está danificado"))) << e.Message().toStdString();
    }
    EXPECT_EQ(Retrato(pasta), antes) << Mostra(Retrato(pasta));

    PreparaPastaIMPT(pasta, Aceitos());
    EXPECT_EQ(Retrato(pasta), anterior) << Mostra(Retrato(pasta));
}

namespace {

// Runs `passo` in a child process killed at the k-th change it makes in the
// folder (counted from 0); true when the kill came, false when it ran out
// of changes first.
bool MorreNoPasso(int k, const std::function<void()> &passo)
{
    const pid_t filho = ::fork();
    if (filho == 0) {
        int contagem = 0;
        EnsaioPublicacaoIMPT().antes = [&](TPassoPublicacaoIMPT, const QString &) {
            if (contagem++ == k)
                ::raise(SIGKILL);
            return 0;
        };
        try {
            passo();
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    if (WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL)
        return true;
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "child ended " << estado;
    return false;
}


// Runs `passo` in a child process bounded in time and memory, so that a
// step that would wait for good or read without end fails its case instead
// of holding or exhausting the test run. Answers the message it raised
// ("" when none), or what became of the child.
QString MensagemNumFilho(const std::function<void()> &passo)
{
    int tubo[2];
    if (::pipe(tubo) != 0)
        return QStringLiteral("<sem tubo>");
    const pid_t filho = ::fork();
    if (filho == 0) {
        ::close(tubo[0]);
        long paginas = 0;
        if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &paginas) != 1)
                paginas = 0;
            std::fclose(statm);
        }
        const rlim_t limite = rlim_t(paginas) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(512) << 20);
        const rlimit memoria{limite, limite};
        ::setrlimit(RLIMIT_AS, &memoria);
        QByteArray texto;
        try {
            passo();
        } catch (const Exception &e) {
            texto = e.Message().toUtf8();
        } catch (...) {
            texto = "<outra exceção>";
        }
        const bool escrito = ::write(tubo[1], texto.constData(), size_t(texto.size())) == texto.size();
        ::_exit(escrito ? 0 : 3);
    }
    ::close(tubo[1]);
    QByteArray lido;
    const auto prazo = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool parado = false;
    for (;;) {
        const auto resta =
            std::chrono::duration_cast<std::chrono::milliseconds>(prazo - std::chrono::steady_clock::now()).count();
        pollfd espera{tubo[0], POLLIN, 0};
        const int n = resta > 0 ? ::poll(&espera, 1, int(resta)) : 0;
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            parado = n == 0;
            break;
        }
        char bloco[4096];
        const ssize_t lidos = ::read(tubo[0], bloco, sizeof bloco);
        if (lidos <= 0)
            break;
        lido.append(bloco, lidos);
    }
    ::close(tubo[0]);
    if (parado)
        ::kill(filho, SIGKILL);
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    if (parado)
        return QStringLiteral("<parado>");
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
        return QStringLiteral("<filho encerrado: %1>").arg(estado);
    return QString::fromUtf8(lido);
}

} // namespace

TEST_F(PublicacaoTest, ARunKilledAtAnyStepIsSettledByTheNextRunOrTheScreen)
{
    const QList<TPassoPublicacaoIMPT> passos = PassosDeUmaPublicacao();
    const qsizetype ultimaRenomeacao = passos.lastIndexOf(TPassoPublicacaoIMPT::Renomeia);
    ASSERT_GT(ultimaRenomeacao, 0);

    const struct { const char *nome; std::function<void(const QString &)> acerta; } acertos[] = {
        {"the next run", [](const QString &p) { TConjuntoArquivosIMPT proximo(p, kPrefixo, kNomes); }},
        {"the screen opening", [](const QString &p) { TentaAcertarPastaIMPT(p, Aceitos()); }},
    };
    for (const auto &acerto : acertos) {
        for (int k = 0; k <= passos.size(); ++k) {
            SCOPED_TRACE(std::string(acerto.nome) + ", killed before change " + std::to_string(k));
            Refaz();
            EXPECT_EQ(MorreNoPasso(k, [&] { Publica(); }), k < passos.size());
            acerto.acerta(pasta);
            // Once the last new file took its name the set is complete.
            EXPECT_EQ(Retrato(pasta), k > ultimaRenomeacao ? novo : anterior) << Mostra(Retrato(pasta));
        }
    }
}

TEST_F(PublicacaoTest, ASettlingKilledInTurnIsSettledByTheRunAfter)
{
    const QList<TPassoPublicacaoIMPT> passos = PassosDeUmaPublicacao();
    const qsizetype ultimaRenomeacao = passos.lastIndexOf(TPassoPublicacaoIMPT::Renomeia);
    for (int k = 1; k < passos.size(); ++k) {
        for (int j = 0; j < 8; ++j) {
            SCOPED_TRACE("killed before change " + std::to_string(k) + ", its settling before change "
                         + std::to_string(j));
            Refaz();
            ASSERT_TRUE(MorreNoPasso(k, [&] { Publica(); }));
            MorreNoPasso(j, [&] { PreparaPastaIMPT(pasta, Aceitos()); });
            PreparaPastaIMPT(pasta, Aceitos());
            EXPECT_EQ(Retrato(pasta), k > ultimaRenomeacao ? novo : anterior) << Mostra(Retrato(pasta));
        }
    }
}

TEST_F(PublicacaoTest, AFileWrittenOnItsOwnAndKilledWhilePublishingIsSettledByItsNextWriting)
{
    const QString avulso = QStringLiteral("avulso.IMPT");
    const auto grava = [&](const QString &texto) {
        TArquivoIMPT arquivo(QDir(pasta).filePath(avulso));
        arquivo.GravaCampos({texto});
        arquivo.Conclui();
    };
    for (int k = 0;; ++k) {
        SCOPED_TRACE("killed before change " + std::to_string(k));
        Refaz();
        Escreve(pasta, {{avulso, "antigo;\r\n"}});
        const bool morto = MorreNoPasso(k, [&] { grava(QStringLiteral("novo")); });
        try {
            grava(QStringLiteral("outro"));
        } catch (const Exception &e) {
            ADD_FAILURE() << e.Message().toStdString();
        }
        EXPECT_EQ(Retrato(pasta), Une(anterior, {{avulso, "outro;\r\n"}})) << Mostra(Retrato(pasta));
        if (!morto || k > 20)
            break;
    }
}

TEST_F(PublicacaoTest, ASecondRunPublishingIntoTheSameFolderRefusesAfterItsWaitAndLeavesNothing)
{
    // Run B has written its files; run A publishes and is held half way.
    const TPasta deB{{kPrefixo + QStringLiteral("Receitas.IMPT"), "1;receita de B;\r\n"},
                     {kPrefixo + QStringLiteral("Caixa.IMPT"), "38;caixa de B;\r\n"}};
    auto b = std::make_unique<TConjuntoArquivosIMPT>(pasta, kPrefixo, kNomes);
    Grava(*b, deB);

    std::promise<void> aMeio, solta;
    std::shared_future<void> soltaA = solta.get_future().share();
    std::atomic<bool> avisado{false};
    const Ensaio ensaio(
        [&](TPassoPublicacaoIMPT p, const QString &) {
            if (tPrimeiraExecucao && p == TPassoPublicacaoIMPT::Renomeia && !avisado.exchange(true)) {
                aMeio.set_value();
                soltaA.wait();
            }
            return 0;
        },
        std::chrono::milliseconds(300));
    std::exception_ptr falhaA;
    FioDoTeste a(PublicacaoAoFundo(falhaA), [&] { solta.set_value(); });
    ASSERT_EQ(aMeio.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);

    try {
        b->Publica();
        ADD_FAILURE() << "no refusal";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("A pasta ") + pasta
                                   + QStringLiteral(" está em uso por outra geração de arquivos. Aguarde o fim dela e "
                                                    "gere os arquivos novamente."));
    }
    b.reset();
    a.Junta();
    EXPECT_FALSE(falhaA);
    EXPECT_EQ(Retrato(pasta), novo) << Mostra(Retrato(pasta));
}

TEST_F(PublicacaoTest, ASecondRunWaitsForTheFirstAndPublishesItsWholeSetAfterIt)
{
    const TPasta deB{{kPrefixo + QStringLiteral("Receitas.IMPT"), "1;receita de B;\r\n"},
                     {kPrefixo + QStringLiteral("Caixa.IMPT"), "38;caixa de B;\r\n"}};
    TConjuntoArquivosIMPT b(pasta, kPrefixo, kNomes);
    Grava(b, deB);

    std::promise<void> aMeio;
    std::atomic<bool> avisado{false};
    const Ensaio ensaio([&](TPassoPublicacaoIMPT p, const QString &) {
        if (tPrimeiraExecucao && p == TPassoPublicacaoIMPT::Renomeia && !avisado.exchange(true)) {
            aMeio.set_value();
            // Held long enough for B to be waiting.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        return 0;
    });
    std::exception_ptr falhaA;
    FioDoTeste a(PublicacaoAoFundo(falhaA));
    ASSERT_EQ(aMeio.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    b.Publica();
    a.Junta();
    EXPECT_FALSE(falhaA);
    // B came last: its set whole, and nothing of A's.
    EXPECT_EQ(Retrato(pasta), Une(deB, kUsuario)) << Mostra(Retrato(pasta));
}

TEST_F(PublicacaoTest, TheNextRunRemovesLeftoversOfItsOwnKindOnly)
{
    // Leftovers of killed runs, and entries that only look like them.
    const TPasta sobras{{QStringLiteral(".siops-Ab12Cd.tmp"), "temporario"},
                        {QStringLiteral(".siops-Zz99Yy.old"), "afastado"}};
    const TPasta parecidos{{QStringLiteral(".siops-abc.tmp"), "curto"},
                           {QStringLiteral(".siops-Ab12Cd.tmp.bak"), "reserva"},
                           {QStringLiteral("x.siops-Ab12Cd.tmp"), "outro"},
                           {QStringLiteral(".siops-Ab12Cd.TMP"), "maiusculas"},
                           {QStringLiteral("siops-Ab12Cd.tmp"), "visivel"},
                           {QStringLiteral(".siops-Ab1-Cd.old"), "hifen"}};
    // A live run has a file written and not yet published.
    TConjuntoArquivosIMPT vivo(pasta, QString());
    TArquivoIMPT arquivo(QDir(pasta).filePath(QStringLiteral("vivo.IMPT")), &vivo);
    arquivo.GravaCampos({QStringLiteral("vivo")});
    arquivo.Conclui();

    Escreve(pasta, Une(sobras, parecidos));
    ASSERT_TRUE(QDir(pasta).mkdir(QStringLiteral(".siops-Dd34Ee.tmp")));
    const TPasta antes = Retrato(pasta);
    TentaAcertarPastaIMPT(pasta, Aceitos());
    TPasta esperado = antes;
    for (const QString &nome : sobras.keys())
        esperado.remove(nome);
    EXPECT_EQ(Retrato(pasta), esperado) << Mostra(Retrato(pasta));

    Publica();
    vivo.Publica();
    TPasta final = Une(Une(novo, parecidos), {{QStringLiteral("vivo.IMPT"), "vivo;\r\n"}});
    final.insert(QStringLiteral(".siops-Dd34Ee.tmp"), "<pasta>");
    EXPECT_EQ(Retrato(pasta), final) << Mostra(Retrato(pasta));
}

TEST_F(PublicacaoTest, ADamagedJournalStopsTheRunAndTouchesNothing)
{
    // Journals damaged by the disk or that no run wrote: none is followed,
    // and none holds the run or fills its memory.
    const QString nomeDiario = QStringLiteral(".siops-publicacao.journal");
    const QString diario = QDir(pasta).filePath(nomeDiario);
    const auto escreveDiario = [&](const QByteArray &texto) { Escreve(pasta, {{nomeDiario, texto}}); };
    // An entry of a step still in progress beside the entry in question:
    // a journal taken for a run's is undone.
    const QByteArray emCurso = "1%C2%BA_Bimestre_Receitas.IMPT\t.siops-Ef34Gh.tmp\t\n";
    const auto emAndamento = [&] { Escreve(pasta, {{QStringLiteral(".siops-Ef34Gh.tmp"), "1;receita nova;\r\n"}}); };
    const auto notas = [&] { Escreve(pasta, {{QStringLiteral("Notas do contador.txt"), "do contador"}}); };
    QTemporaryDir fora;
    ASSERT_TRUE(fora.isValid());
    struct Caso
    {
        const char *nome;
        std::function<void()> prepara;
    };
    const Caso casos[] = {
        {"cut short by the disk",
         [&] { escreveDiario("SIOPS-PUBLICACAO 1\n1%C2%BA_Bimestre_Receitas.IMPT\t.siops-Ab12Cd.tmp\t\n"); }},
        {"a file of the user's as a temporary",
         [&] { escreveDiario("SIOPS-PUBLICACAO 1\n1%C2%BA_Bimestre_Receitas.IMPT\tnotas.txt\t\nFIM\n"); }},
        {"a file of the user's as a final name",
         [&] {
             notas();
             emAndamento();
             escreveDiario("SIOPS-PUBLICACAO 1\nNotas%20do%20contador.txt\t.siops-Ab12Cd.tmp\t\n" + emCurso + "FIM\n");
         }},
        {"a folder of the user's as a final name",
         [&] {
             ASSERT_TRUE(QDir(pasta).mkdir(QStringLiteral("minha pasta")));
             emAndamento();
             escreveDiario("SIOPS-PUBLICACAO 1\nminha%20pasta\t.siops-Ab12Cd.tmp\t\n" + emCurso + "FIM\n");
         }},
        {"a final name that ends in a NUL",
         [&] {
             notas();
             emAndamento();
             escreveDiario("SIOPS-PUBLICACAO 1\nNotas%20do%20contador.txt%00\t.siops-Ab12Cd.tmp\t\n" + emCurso
                           + "FIM\n");
         }},
        {"an earlier file laid there to go over a file of the user's",
         [&] {
             notas();
             emAndamento();
             Escreve(pasta, {{QStringLiteral(".siops-Zz99Yy.old"), "posto"}});
             escreveDiario("SIOPS-PUBLICACAO 1\nNotas%20do%20contador.txt\t\t.siops-Zz99Yy.old\n" + emCurso + "FIM\n");
         }},
        // Followed, it would remove the user's file as an earlier file of a
        // finished step, or give it one of our names as one put back.
        {"a file of the user's as an earlier file of one of our names",
         [&] {
             escreveDiario("SIOPS-PUBLICACAO 1\n1%C2%BA_Bimestre_Caixa.IMPT\t\tnotas.txt\nFIM\n");
         }},
        {"a file of the user's as an earlier file of one of our names, beside a step in progress",
         [&] {
             emAndamento();
             escreveDiario("SIOPS-PUBLICACAO 1\n1%C2%BA_Bimestre_Caixa.IMPT\t\tnotas.txt\n" + emCurso + "FIM\n");
         }},
        {"a folder as an earlier file",
         [&] {
             ASSERT_TRUE(QDir(pasta).mkdir(QStringLiteral(".siops-Zz99Yy.old")));
             emAndamento();
             escreveDiario("SIOPS-PUBLICACAO 1\n1%C2%BA_Bimestre_Caixa.IMPT\t\t.siops-Zz99Yy.old\n" + emCurso + "FIM\n");
         }},
        {"a folder under a final name",
         [&] {
             ASSERT_TRUE(QDir(pasta).mkdir(kPrefixo + QStringLiteral("Caixa.IMPT")));
             emAndamento();
             escreveDiario("SIOPS-PUBLICACAO 1\n1%C2%BA_Bimestre_Caixa.IMPT\t.siops-Ab12Cd.tmp\t\n" + emCurso + "FIM\n");
         }},
        {"a link to a journal outside the folder",
         [&] {
             Escreve(fora.path(),
                     {{nomeDiario, "SIOPS-PUBLICACAO 1\n1%C2%BA_Bimestre_Receitas.IMPT\t.siops-Ab12Cd.tmp\t\nFIM\n"}});
             ASSERT_TRUE(QFile::link(QDir(fora.path()).filePath(nomeDiario), diario));
         }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(diario).constData(), 0644), 0); }},
        {"a link to a device without end", [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), diario)); }},
        {"a folder", [&] { ASSERT_TRUE(QDir(pasta).mkdir(nomeDiario)); }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Refaz();
        c.prepara();
        const TPasta antes = Retrato(pasta);
        EXPECT_EQ(MensagemNumFilho([&] { Publica(); }),
                  QStringLiteral("A pasta ") + pasta
                      + QStringLiteral(" tem uma publicação de arquivos interrompida cujo registro (") + diario
                      + QStringLiteral(") está danificado. Confira os arquivos da pasta e apague esse "
                                       "registro para gerar os arquivos novamente."));
        EXPECT_EQ(Retrato(pasta), antes) << Mostra(Retrato(pasta));
    }
}

TEST_F(PublicacaoTest, ALockThatCannotBeTakenStopsTheRunNamingWhatIsAtFaultAndTouchesNothing)
{
    const QString nomeTrava = QStringLiteral(".siops-publicacao.lock");
    const QString trava = QDir(pasta).filePath(nomeTrava);
    const QString naPasta = QStringLiteral("Não foi possível gravar na pasta ") + pasta + QStringLiteral(": ");
    QTemporaryDir fora;
    ASSERT_TRUE(fora.isValid());
    const QString deFora = QDir(fora.path()).filePath(QStringLiteral("trava de fora"));
    std::optional<fixtures::Immutable> protecao;
    struct Caso
    {
        const char *nome;
        std::function<void()> prepara;
        QString mensagem;
        QString outraPasta = {};  // the run's folder, when not the fixture's
    };
    const Caso casos[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(trava).constData(), 0644), 0); },
         naPasta + QStringLiteral("o arquivo ") + trava + QStringLiteral(" não é um arquivo comum")},
        {"a folder", [&] { ASSERT_TRUE(QDir(pasta).mkdir(nomeTrava)); },
         naPasta + QStringLiteral("o item ") + trava + QStringLiteral(" é uma pasta, não um arquivo comum")},
        {"a link to a file outside the folder",
         [&] {
             Escreve(fora.path(), {{QStringLiteral("trava de fora"), "de fora"}});
             ASSERT_TRUE(QFile::link(deFora, trava));
         },
         naPasta + QStringLiteral("o item ") + trava + QStringLiteral(" é uma ligação simbólica, não um arquivo comum")},
        {"a link to a user's file",
         [&] { ASSERT_TRUE(QFile::link(QStringLiteral("notas.txt"), trava)); },
         naPasta + QStringLiteral("o item ") + trava + QStringLiteral(" é uma ligação simbólica, não um arquivo comum")},
        {"an immutable lock a killed run left",
         [&] {
             Escreve(pasta, {{nomeTrava, ""}});
             protecao.emplace(trava);
         },
         naPasta + QStringLiteral("o arquivo ") + trava
             + QStringLiteral(" está protegido e não pode ser substituído nem removido")},
        {"a folder of the system that takes no file", {},
         QStringLiteral("Não foi possível gravar na pasta /proc/: a pasta /proc/ não aceita arquivos novos"),
         QStringLiteral("/proc/")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Refaz();
        if (c.prepara)
            c.prepara();
        if (protecao && !protecao->applied()) {
            std::cout << "[ note ] case \"" << c.nome << "\" not tried: " << protecao->why().toStdString() << std::endl;
            protecao.reset();
            continue;
        }
        const TPasta antes = Retrato(pasta);
        const TPasta antesFora = Retrato(fora.path());
        EXPECT_EQ(MensagemNumFilho([&] {
                      if (c.outraPasta.isEmpty())
                          Publica();
                      else
                          TConjuntoArquivosIMPT conjunto(c.outraPasta, kPrefixo, kNomes);
                  }).toStdString(),
                  c.mensagem.toStdString());
        EXPECT_EQ(Retrato(pasta), antes) << Mostra(Retrato(pasta));
        EXPECT_EQ(Retrato(fora.path()), antesFora) << Mostra(Retrato(fora.path()));
        protecao.reset();
    }
}
