// The CT-e and trip tabs' preview: an authorised, cancelled or FS-DA CT-e
// as the DACTE the CT-e component draws from its stored XML, all of them
// merged into one file; the others in the conference DACTE, or in `ppRCT`
// when their category is a manual document.
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "module/edoc_manager/nfe/U_eDoc_EnvioNFe.h"
#include "module/edoc_manager/prints/U_eDoc_DacteConferencia.h"
#include "module/edoc_manager/prints/U_eDoc_Impressao.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/edoc/Component.h"
#include "platform/os/Shell.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Dialogs.h"

#include <QDir>

void TF_eDoc_Nativo::ligaCTeDocumentos()
{
    for (TAbaEdoc aba : {TAbaEdoc::CTe, TAbaEdoc::Viagem}) {
        nucleo().defineOperacao(aba, TOperacaoEdoc::Preview, [this] { previewCTe(); });
        nucleo().defineOperacao(aba, TOperacaoEdoc::Email, [this] { reenviarEmailCTeFacade(); });
        nucleo().defineOperacao(aba, TOperacaoEdoc::Exporta, [this] { exportarXmlCTeFacade(); });
    }
}

QString TF_eDoc_Nativo::exportarDacte(const QString& chave, const QString& xml)
{
    // The key names the file: a stored value never picks the path.
    if (!envio_nfe::chaveValida(chave))
        throw Excecao(QStringLiteral("Chave de acesso inválida: ") + chave);
    const QString arquivo = QDir(GetNomeDiretorioTemp()).filePath(chave + QStringLiteral(".pdf"));
    m_spdCTe->exportDocument(xml, QString(), arquivo, 1, m_spdCTe->defaultTemplate());
    return arquivo;
}

void TF_eDoc_Nativo::previewCTe()
{
    LimpaClausulaIn(5);
    LimpaClausulaIn(25);
    nucleo().habilitarBotoes(false, false);
    TVisualizacaoCTe visualizacao;
    QString mesclado;
    try {
        db::Query& selecao = selecionarCTe();
        if (selecao.IsEmpty()) {
            ui::MessageDlg(QStringLiteral("Nenhum Documento Selecionado para ser Impresso!"), ui::mtWarning,
                           ui::mbOK);
        } else {
            SeparaCTeVisualizacao(selecao, visualizacao, [this](db::Query& q) {
                return exportarDacte(q.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString(),
                                     xmlGravadoCTe(q));
            });
            if (!visualizacao.arquivos.isEmpty())
                mesclado = MesclaPdfsEdoc(visualizacao.arquivos, QStringLiteral("Dactes"));
        }
    } catch (const std::exception&) {
        // The PDF step ends without a message; the CT-e already listed are
        // still shown below.
    }
    // The file is made: a desktop that opens nothing says so, as the NF-e
    // and MDF-e previews do, and the user finds the file where it is named.
    if (!mesclado.isEmpty()) {
        try {
            os::shell().open(mesclado);
        } catch (const std::exception& e) {
            nucleo().exibirLog(MensagemDe(e), Qt::red);
        }
    }
    nucleo().habilitarBotoes(true, false);
    if (visualizacao.conferencia || visualizacao.manual)
        VisualizaConferenciaCTe(nucleo(), visualizacao.conferencia, visualizacao.manual, this);
}
