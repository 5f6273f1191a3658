// The reaction of the CT-e grids to a tick and the load list's commitment
// term.
#include "module/edoc_manager/core/U_eDoc.h"
#include "module/edoc_manager/prints/U_eDoc_Documentos.h"
#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "module/printing/U_ImprimeDocumento.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"

#include <QPushButton>
#include <QStringList>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The grid is named here rather than taken from the sender; acaoBotoesCTe uses it to decide which
// marking routine to run.
void TF_eDoc::cxGridDBTCTeAvulsoSelPropertiesEditValueChanged(QObject*)
{
    acaoBotoesCTe(cxGridDBTCTeAvulso);
}

void TF_eDoc::cxGridDBTViagemSelPropertiesEditValueChanged(QObject*)
{
    acaoBotoesCTe(cxGridDBTViagem);
}

// Rebuilds the selection from the ticks of `grade` and sets the buttons from the species of its
// last row. That one row decides for the whole selection, whatever was ticked before it.
void TF_eDoc::acaoBotoesCTe(ui::DataGrid* grade)
{
    // Emptied before the marking so that a CT-e just unticked does not stay in the list.
    LimpaClausulaIn(1);
    if (grade == cxGridDBTViagem)
        marcarCTeViagemSelecionados();
    else
        marcarCTeAvulsoSelecionados();
    db::Query& selecionado = m_nucleo->Q_CTeSelecionado();
    // Closed and opened again so that it reads the selection just marked.
    selecionado.Close();
    selecionado.Open();
    selecionado.Last();
    // The species are stored in either case ("CTe", "CTE").
    const QString especie = selecionado.FieldByName(u"ESPECIE"_s).AsString().trimmed().toUpper();
    if (especie == u"CTE") {
        m_nucleo->habilitarBotoes(true, true);
    } else if (especie == u"CT") {
        // A manual CT-e is only printed.
        btnImprime->setEnabled(true);
        btnPreview->setEnabled(true);
        for (QPushButton* b : {btnEnvia, btnResolve, btnCancela, btnEncerra, btnReenvia, btnExporta,
                               btnInutiliza, btnDocumentos, BtnCertificados})
            b->setEnabled(false);
        ui::setShown(btnTermoCompromisso, false);
    } else {
        // Any other species ends here, with the buttons switched off.
        m_nucleo->habilitarBotoes(false, false);
    }
    // Must follow the branches above, because it turns cancelling back on after they may have
    // disabled it.
    if (!selecionado.IsEmpty() &&
        selecionado.FieldByName(u"DOCUMENTO_EMITIDO_FORA_SISTEMA"_s).AsInteger() == 1)
        btnCancela->setEnabled(true);
}

void TF_eDoc::btnTermoCompromissoClick(QObject*)
{
    db::Query& parametros = m_nucleo->Q_ParametrosVendas();
    // The parameters are read once and stay open, so later clicks use the company of the first
    // one. Without a current document the company is passed as null.
    if (!parametros.Active()) {
        db::Query* atual = m_nucleo->queryDocumentoAtual();
        parametros.ParamByName(u"CODIGO_EMPRESA"_s)
            .SetValue(atual ? atual->FieldByName(u"CODIGO_EMPRESA"_s).Value() : rtl::Variant());
        parametros.Open();
    }
    if (parametros.FieldByName(u"ID_DOCUMENTO_TERMO_COMPROMISSO"_s).IsNull()) {
        ui::MessageDlg(
            u"É necessário parametrizar o documento referente ao Termo de Compromisso nos Parâmetros "
            u"Comerciais aba Faturamento. Verifique!"_s,
            ui::mtWarning, ui::mbOK);
        // Ends the click here, before any selection is made, as there is no document to print.
        rtl::Abort();
    }
    // Comes before RomaneiosTermoCompromisso, which reads its invoices from key list 1.
    m_nucleo->selecionarNFe(TAbaEdoc::Romaneio);
    const QString numeros = RomaneiosTermoCompromisso(m_nucleo->banco());
    if (numeros.isEmpty())
        return;
    db::Params parametro;
    // All load lists travel in one text parameter, one number per line, so a single term covers
    // the whole selection.
    parametro.CreateParam(u"SEQUENCIAL_ROMANEIO"_s).SetAsString(numeros);
    TF_ImprimeDocumento documento;
    documento.ImprimeDocumentoSemTela(parametros.FieldByName(u"ID_DOCUMENTO_TERMO_COMPROMISSO"_s).AsFloat(),
                                      parametro, documento.B_Visualiza);
}
