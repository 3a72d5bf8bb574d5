/*
 * Loads a SIOPS code list from the folder RETORNA_CAMINHO("TD") gives into a client dataset. The
 * path is checked first, then the loaded fields, and the list is then indexed on CODIGO. Every
 * failure raises Exception with a Portuguese message.
 */
#include "engine/ListaCodigosSIOPS.h"

#include "base/funcoes.h"
#include "platform/db/ClientDataSet.h"
#include "platform/os/Exceptions.h"
#include "platform/os/RegularFile.h"
#include "platform/os/SystemReasons.h"

#include <QFileInfo>
#include <cerrno>

void CarregaListaCodigosSIOPS(TClientDataSet &lista, const QString &arquivo)
{
    const QString pasta = RETORNA_CAMINHO(QStringLiteral("TD"));
    const QString nome = pasta + arquivo;
    // For a path that is there but is no regular file, ListaCodigosNaoComum gives its own message;
    // only a path with nothing there falls through to the not-found message.
    if (!QFileInfo(nome).isFile()) {
        const QString naoComum = ListaCodigosNaoComum(nome);
        if (!naoComum.isEmpty())
            throw Exception(naoComum + QLatin1Char('.'));
        throw Exception(QStringLiteral("Arquivo ") + arquivo + QStringLiteral(" não encontrado na pasta ") + pasta
                        + QStringLiteral("."));
    }
    lista.Close();
    lista.LoadFromFile(nome);
    // The records take their code, line, line number and tag from the list.
    ConfereCamposListaSIOPS(lista, arquivo,
                            {QStringLiteral("CODIGO"), QStringLiteral("LINHA"), QStringLiteral("LINHA_NUMERO"),
                             QStringLiteral("TAG")});
    // The index is set before Open, so First lands on the lowest CODIGO.
    lista.setIndexFieldNames(QStringLiteral("CODIGO"));
    lista.Open();
    lista.First();
}

QString ListaCodigosNaoComum(const QString &caminho)
{
    const QFileInfo info(caminho);
    // Both cases give an empty string, so callers must test isFile to tell them apart.
    if (!info.exists() || info.isFile())
        return QString();
    // EISDIR for a folder; anything else (FIFO, device) takes kNotRegularFileError.
    return ReadFailureMessage(caminho, info.isDir() ? EISDIR : kNotRegularFileError);
}

void ConfereCamposListaSIOPS(TClientDataSet &lista, const QString &arquivo, const QStringList &campos)
{
    for (const QString &campo : campos) {
        if (!lista.FindField(campo)) {
            // Closing before raising keeps a list of the wrong shape from staying open.
            lista.Close();
            throw Exception(QStringLiteral("O arquivo ") + arquivo + QStringLiteral(" não tem o campo ") + campo
                            + QStringLiteral(" (lista de códigos SIOPS em formato diferente)"));
        }
    }
}
