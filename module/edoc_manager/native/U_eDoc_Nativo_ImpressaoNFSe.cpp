// The NFS-e branches of the in-process manager's print path: the service
// renders the NFS-e, as it does for the web-API manager.
#include "module/edoc_manager/native/U_eDoc_Nativo_ImpressaoNFSe.h"

#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "module/edoc_manager/native/U_eDoc_Nativo_Campo.h"
#include "module/edoc_manager/nfse/U_eDoc_PreviewNFSe.h"
#include "module/edoc_manager/prints/U_eDoc_Impressao.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

using namespace Qt::StringLiterals;

namespace {

using nativo::campo;

// City from the company parameters, or an empty string when that query is closed or holds no row,
// so a path is still built instead of reading a field of no row.
QString cidadeEmpresa(EdocManagerCore& nucleo)
{
    db::Query& p = nucleo.Q_Parametros();
    return p.Active() && !p.IsEmpty() ? p.FieldByName(u"CIDADE"_s).AsString() : QString();
}

} // namespace

// Sets only how a document is printed and how its PDF is obtained; imprimeFacade adds the output
// of the merged PDF. Both handlers hold references, so nucleo and download must outlive the run.
void PoliticaImpressaoNFSe(EdocManagerCore& nucleo, TDownloadPdfEdoc& download,
                           TPoliticaImpressaoNFe& politica)
{
    politica.imprimir = [&nucleo](db::Query& q) {
        nucleo.validaException(
            nucleo.transporte().get(CaminhoImprimeNFSe(cidadeEmpresa(nucleo), campo(q, u"NUMERO_DOCUMENTO"),
                                                       campo(q, u"SERIE"), campo(q, u"CHAVE_ACESSO"))));
        return true;
    };
    politica.pdf = [&nucleo, &download](db::Query& q) {
        const QString numero = campo(q, u"NUMERO_DOCUMENTO");
        return download.baixarNFSe(
            CaminhoPdfNFSe(cidadeEmpresa(nucleo), numero, campo(q, u"SERIE"), campo(q, u"CHAVE_ACESSO")),
            numero);
    };
}

// Called by previewFacade, whose handlers write an error to the log in red and let an abort end
// quietly.
void TF_eDoc_Nativo::visualizarNFSe()
{
    PreviewNFSe(nucleo(), selecionarNFSe(), this, false);
}
