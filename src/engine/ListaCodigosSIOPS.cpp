#include "engine/ListaCodigosSIOPS.h"

#include "base/funcoes.h"
#include "platform/db/ClientDataSet.h"
#include "platform/os/Exceptions.h"

#include <QFileInfo>

void CarregaListaCodigosSIOPS(TClientDataSet &lista, const QString &arquivo)
{
    const QString pasta = RETORNA_CAMINHO(QStringLiteral("TD"));
    const QString nome = pasta + arquivo;
    if (!QFileInfo(nome).isFile())
        throw Exception(QStringLiteral("Arquivo ") + arquivo + QStringLiteral(" não encontrado na pasta ") + pasta
                        + QStringLiteral("."));
    lista.Close();
    lista.LoadFromFile(nome);
    // The records take their code, line, line number and tag from the list.
    for (const char *campo : {"CODIGO", "LINHA", "LINHA_NUMERO", "TAG"}) {
        if (!lista.FindField(QLatin1String(campo))) {
            lista.Close();
            throw Exception(QStringLiteral("O arquivo ") + arquivo + QStringLiteral(" não tem o campo ")
                            + QLatin1String(campo) + QStringLiteral(" (lista de códigos SIOPS em formato diferente)"));
        }
    }
    lista.setIndexFieldNames(QStringLiteral("CODIGO"));
    lista.Open();
    lista.First();
}
