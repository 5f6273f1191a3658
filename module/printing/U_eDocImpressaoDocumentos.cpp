/*
 * Lists the documents that go with the CT-e held under key 16 of KORDA.CLAUSULA_IN and previews or
 * prints the kinds ticked. One union query, opened when the dialog is shown, decides both which
 * boxes are available and which rows the print loop walks. For a contract or declaration row the
 * CT-e is put alone under key 17, the template data is assembled in Dados, and the row goes to the
 * report engine or the office suite by its template type. Freight letters and fuel supply are left
 * to the manager once that loop has ended. Key 16 must therefore be filled before the dialog is
 * shown.
 */
#include "module/printing/U_eDocImpressaoDocumentos.h"

#include "module/fiscal_docs/U_ImplementsEdoc.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_Preview.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/office/OfficeError.h"
#include "platform/office/Suite.h"
#include "platform/report/Generator.h"
#include "platform/report/Report.h"
#include "platform/report/Template.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_eDocImpressaoDocumentos* F_eDocImpressaoDocumentos = nullptr;

namespace {

// A template the database user may use: a group of its folder lists the
// user by name (equality: a name with wildcards admits no one else).
constexpr char16_t AcessoModelo[] =
    u"EXISTS (SELECT 1 FROM KORDA.GRUPO_DOCUMENTO_PASTA GP, KORDA.GRUPO_DOCUMENTO G, "
    u"KORDA.GRUPO_DOCUMENTO_USUARIO GU WHERE GP.ID_GRUPO_DOCUMENTO_PASTA = MD.ID_GRUPO_DOCUMENTO_PASTA "
    u"AND G.ID_GRUPO_DOCUMENTO = GP.ID_GRUPO_DOCUMENTO AND GU.ID_GRUPO_DOCUMENTO = G.ID_GRUPO_DOCUMENTO "
    u"AND GU.USUARIO = TRIM(USER))";

// The subcontracted carrier is a carrier and none of the group's companies.
constexpr char16_t Subcontratada[] =
    u"E.CODIGO_ENTIDADE = C.SUBCONTRATADO_ID_ENTIDADE "
    u"AND EXISTS (SELECT 1 FROM KORDA_VEN.TRANSPORTADORA T WHERE T.ID_ENTIDADE = E.ID_ENTIDADE) "
    u"AND NOT EXISTS (SELECT 1 FROM KORDA_FIS.EMPRESA EM WHERE EM.CGC = E.CPF_CNPJ)";

// All four branches of the union use this filter, so they speak of the same set of CT-e.
constexpr char16_t Selecionados[] = u"C.ID_CTE IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 16)";

// The branches are joined by UNION ALL, so they must keep the same number and order of columns,
// and the names come from the first one. CA and AB rows have no template, hence the 0 and the
// NULLs. They serve to enable their boxes; a trip with two fuel supplies gives two AB rows, which
// tick the same box twice.
QString sqlDocumentos()
{
    const QString acesso = QString::fromUtf16(AcessoModelo);
    const QString sub = QString::fromUtf16(Subcontratada);
    const QString sel = QString::fromUtf16(Selecionados);
    // These columns close each branch's select list, so the authorization check can read them on a
    // row of whichever kind.
    const QString cte = u"C.ID_CTE, C.SITUACAO, C.FORMA_EMISSAO, C.NUMERO_DOCUMENTO"_s;
    // MD.TIPO is renamed here because TIPO already names the kind of document. In the declaration
    // branch the DECODE finds the taker by role: role 3, for example, looks up the documents
    // required by DESTINATARIO_ID_ENTIDADE. A CT-e that another one replaces gets no declaration.
    return u"SELECT MD.ID_MODELO_DOCUMENTO, 'CO' AS TIPO, MD.NOME_ARQUIVO || '-' || C.ID_CTE AS "
           u"NOME_ARQUIVO, "
           u"MD.MODELO, MD.TIPO AS TIPO_DOCUMENTO, "_s +
           cte +
           u" FROM KORDA_FIS.CTE C, KORDA_VEN.PARAMETROS PV, KORDA.MODELO_DOCUMENTO MD, "
           u"KORDA_FIS.CTE_VIAGEM_PEDIDO VP, KORDA_FIS.CTE_VIAGEM V, KORDA_VEN.ENTIDADE E WHERE "_s +
           sel +
           u" AND C.TIPO_CTE IN (0, 3) AND PV.CODIGO_EMPRESA = C.CODIGO_EMPRESA "
           u"AND MD.ID_MODELO_DOCUMENTO = PV.ID_MODELO_DOCUMENTO_CONTRATO AND VP.ID_CTE = C.ID_CTE "
           u"AND V.ID_CTE_VIAGEM = VP.ID_CTE_VIAGEM AND NVL(V.SUBCONTRATACAO, 0) = 1 AND "_s +
           sub + u" AND "_s + acesso +
           u"\nUNION ALL\n"
           u"SELECT MD.ID_MODELO_DOCUMENTO, 'DE', MD.NOME_ARQUIVO || '-' || C.ID_CTE, MD.MODELO, MD.TIPO, "_s +
           cte +
           u" FROM KORDA_FIS.CTE C, KORDA_VEN.DOCUMENTOS_TRANSPORTADORA DT, KORDA.MODELO_DOCUMENTO MD WHERE "_s +
           sel +
           u" AND C.TIPO_CTE IN (0, 3) AND DT.CODIGO_EMPRESA = C.CODIGO_EMPRESA AND DT.ID_ENTIDADE = "
           u"DECODE(C.TOMADOR_PAPEL, 0, C.REMETENTE_ID_ENTIDADE, 1, C.EXPEDIDOR_ID_ENTIDADE, 2, "
           u"C.RECEBEDOR_ID_ENTIDADE, 3, C.DESTINATARIO_ID_ENTIDADE, 4, C.TOMADOR_ID_ENTIDADE) "
           u"AND MD.ID_MODELO_DOCUMENTO = DT.ID_MODELO_DOCUMENTO "
           u"AND NOT EXISTS (SELECT 1 FROM KORDA_FIS.CTE S WHERE S.ID_CTE_SUBSTITUIDO = C.ID_CTE) AND "_s +
           acesso +
           u"\nUNION ALL\n"
           u"SELECT 0, 'CA', NULL, NULL, NULL, "_s +
           cte + u" FROM KORDA_FIS.CTE C, KORDA_FIS.CTE_CARTA_FRETE CF, KORDA_VEN.ENTIDADE E WHERE "_s + sel +
           u" AND C.TIPO_CTE IN (0, 3) AND CF.ID_CTE = C.ID_CTE AND "_s + sub +
           u"\nUNION ALL\n"
           u"SELECT 0, 'AB', NULL, NULL, NULL, "_s +
           cte + u" FROM KORDA_FIS.CTE C, KORDA_FIS.CTE_VIAGEM_ABASTECIMENTO VA WHERE "_s + sel +
           u" AND VA.ID_CTE_VIAGEM IN (SELECT VP.ID_CTE_VIAGEM FROM KORDA_FIS.CTE_VIAGEM_PEDIDO VP "
           u"WHERE VP.ID_CTE = C.ID_CTE)"
           u"\nORDER BY ID_CTE, TIPO"_s;
}

QCheckBox* caixa(QWidget* pai, QVBoxLayout* layout, const QString& nome, const QString& texto)
{
    auto* c = ui::create<QCheckBox>(pai, nome);
    c->setText(texto);
    layout->addWidget(c);
    return c;
}

} // namespace

TF_eDocImpressaoDocumentos::TF_eDocImpressaoDocumentos(IImplementsEdoc* Gerenciador, QWidget* AOwner)
    : TF_Print_Form5(AOwner)
    , ppQ_Reports(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)))
    , m_gerenciador(Gerenciador)
{
    setObjectName(u"F_eDocImpressaoDocumentos"_s);
    setWindowTitle(u"Impressão de Documentos"_s);
    auto* layout = new QVBoxLayout(Panel_Client);
    layout->setContentsMargins(12, 8, 12, 8);
    chkCartaFrete = caixa(Panel_Client, layout, u"chkCartaFrete"_s, u"Carta Frete"_s);
    chkAbastecimento = caixa(Panel_Client, layout, u"chkAbastecimento"_s, u"Abastecimento Viagem"_s);
    chkContrato = caixa(Panel_Client, layout, u"chkContrato"_s, u"Contrato Prestação Serviço"_s);
    chkDeclaracao = caixa(Panel_Client, layout, u"chkDeclaracao"_s, u"Declaração"_s);
    layout->addStretch(1);
    // Only the text is set here. The rows depend on the key list at the moment of showing, so
    // FormShow opens the query.
    ppQ_Reports.SQL.SetText(sqlDocumentos());
    OnShow = ui::method(this, &TF_eDocImpressaoDocumentos::FormShow);
    FormCreate(this);
}

TF_eDocImpressaoDocumentos::~TF_eDocImpressaoDocumentos()
{
    // The report was linked to Dados by LigaRelatorio, so it is released before Dados is cleared.
    CurrentReport.reset();
    Dados.Remove();
    // Compared first, so that destroying one dialog does not clear the pointer to another one.
    if (F_eDocImpressaoDocumentos == this)
        F_eDocImpressaoDocumentos = nullptr;
}

// The base form's creation ran in its constructor.
void TF_eDocImpressaoDocumentos::FormCreate(QObject*)
{
    DiretorioTemp = PastaModelos();
}

void TF_eDocImpressaoDocumentos::FormShow(QObject* Sender)
{
    TF_Print_Form5::FormShow(Sender);
    // Reopened on each show, so a dialog shown again lists the CT-e that are under key 16 by then.
    ppQ_Reports.Close();
    ppQ_Reports.Open();
    // All boxes start off; the loop below turns on just those that have a row behind them.
    for (QCheckBox* c : {chkCartaFrete, chkAbastecimento, chkContrato, chkDeclaracao}) {
        c->setEnabled(false);
        c->setChecked(false);
    }
    const bool viagem = m_gerenciador && m_gerenciador->ImprimeDocumentosViagem();
    const bool abastecimento = m_gerenciador && m_gerenciador->ImprimeAbastecimentoViagem();
    for (ppQ_Reports.First(); !ppQ_Reports.Eof(); ppQ_Reports.Next()) {
        const QString tipo = ppQ_Reports.FieldByName(u"TIPO"_s).AsString();
        // Rows CO, CO and AB, with a manager that prints fuel supply, tick chkContrato and
        // chkAbastecimento. Without such a manager the AB row maps to no box and is passed over.
        QCheckBox* c = tipo == u"CO"   ? chkContrato
                       : tipo == u"DE" ? chkDeclaracao
                       : tipo == u"CA" ? (viagem ? chkCartaFrete : nullptr)
                       : tipo == u"AB" ? (abastecimento ? chkAbastecimento : nullptr)
                                       : nullptr;
        if (c) {
            c->setEnabled(true);
            c->setChecked(true);
        }
    }
    Software = office::suite() ? u"OPENOFFICE"_s : u"NENHUM"_s;
}

void TF_eDocImpressaoDocumentos::B_VisualizaClick(QObject* Sender)
{
    // Both buttons arrive here, since B_ImprimeClick forwards its Sender. A sender other than
    // B_Imprime means preview.
    const bool imprimir = Sender == B_Imprime;
    if (!chkCartaFrete->isChecked() && !chkAbastecimento->isChecked() && !chkContrato->isChecked() &&
        !chkDeclaracao->isChecked()) {
        ui::MessageDlg(u"É Necessário Informar um Tipo de Documento!"_s, ui::mtWarning, ui::mbOK);
        return;
    }
    // Looks at every row before anything is produced, whichever boxes are ticked: one CT-e with
    // FORMA_EMISSAO 1 and a SITUACAO other than A stops the whole run. With another FORMA_EMISSAO
    // the situation is not held against it.
    for (ppQ_Reports.First(); !ppQ_Reports.Eof(); ppQ_Reports.Next())
        if (ppQ_Reports.FieldByName(u"SITUACAO"_s).AsString() != u"A" &&
            ppQ_Reports.FieldByName(u"FORMA_EMISSAO"_s).AsFloat() == 1) {
            ui::MessageDlg(u"O CT-e "_s + ppQ_Reports.FieldByName(u"NUMERO_DOCUMENTO"_s).AsString() +
                               u" Não esta com situação Autorizada! Por favor Verifique."_s,
                           ui::mtWarning, ui::mbOK);
            return;
        }

    if (chkContrato->isChecked() || chkDeclaracao->isChecked()) {
        cont = 0;
        DocOpenOffice.clear();
        for (ppQ_Reports.First(); !ppQ_Reports.Eof(); ppQ_Reports.Next()) {
            const QString tipo = ppQ_Reports.FieldByName(u"TIPO"_s).AsString();
            if (!(tipo == u"CO" && chkContrato->isChecked()) &&
                !(tipo == u"DE" && chkDeclaracao->isChecked()))
                continue;
            QString tipoDocumento;
            try {
                // Key 17 must hold this CT-e alone while its template is filled, so the previous
                // row's entry is removed first.
                LimpaClausulaIn(17);
                InsereClausulaIn(17, rtl::Variant(ppQ_Reports.FieldByName(u"ID_CTE"_s).AsFloat()));
                // Counted after the key list is written, so a row that fails there takes no
                // number. Office derives the document number from this count.
                ++cont;
                tipoDocumento = ppQ_Reports.FieldByName(u"TIPO_DOCUMENTO"_s).AsString();
            } catch (const std::exception&) {
                ui::MessageBox(QString::fromUtf16(MsgProblemasModelo), QString::fromUtf16(CaptionAdvertencia),
                               ui::MB_OK | ui::MB_ICONERROR);
                continue;
            }
            // The destructor runs at the end of each pass, also when Relatorio or Office throws,
            // so the next row starts without the previous report or data.
            struct Remove {
                TF_eDocImpressaoDocumentos* form;
                ~Remove()
                {
                    form->CurrentReport.reset();
                    form->Dados.Remove();
                }
            } remove{this};
            // R marks a report template; any other type is treated as an office document.
            if (tipoDocumento == u"R")
                Relatorio(imprimir);
            else
                Office(imprimir, Sender);
        }
        // After a preview the list keeps the documents made, until the next run that includes
        // contracts or declarations clears it.
        if (imprimir)
            DocOpenOffice.clear();
    }

    // Called once for the whole selection rather than per row, because the manager prints these
    // itself.
    if (chkCartaFrete->isChecked() && m_gerenciador)
        m_gerenciador->imprimeCartaFrete(imprimir);
    if (chkAbastecimento->isChecked() && m_gerenciador)
        m_gerenciador->previewAbastecimentoViagem(imprimir);
    ui::MessageBox(QString::fromUtf16(MsgProcessoConcluido), QString::fromUtf16(CaptionAviso),
                   ui::MB_OK | ui::MB_ICONINFORMATION);
}

// A report template is the document row's own MODELO: the list carries no
// DESCRICAO to find it by.
void TF_eDocImpressaoDocumentos::Relatorio(bool Imprimir)
{
    // The order matters: the report has to exist and Dados has to be assembled before the two are
    // linked, and only then can it run. The report stays in CurrentReport until the loop's guard
    // releases it.
    CurrentReport = report::loadTemplate(ppQ_Reports.FieldByName(u"MODELO"_s).AsBytes());
    Dados.Monta(ppQ_Reports.FieldByName(u"ID_MODELO_DOCUMENTO"_s).AsFloat(), true);
    Dados.LigaRelatorio(*CurrentReport);
    ExecutaRelatorioModelo(*this, *CurrentReport, Dados, Imprimir);
}

void TF_eDocImpressaoDocumentos::Office(bool Imprimir, QObject* Sender)
{
    // Software was settled when the dialog was shown, but the suite is asked for again here, so a
    // null answer now also ends in the message.
    office::Suite* suite = Software == u"OPENOFFICE" ? office::suite() : nullptr;
    if (!suite) {
        ui::MessageBox(QString::fromUtf16(MsgSemSoftware), QString::fromUtf16(CaptionAdvertencia),
                       ui::MB_OK | ui::MB_ICONERROR);
        return;
    }
    QStringList documentos;
    try {
        Dados.Monta(ppQ_Reports.FieldByName(u"ID_MODELO_DOCUMENTO"_s).AsFloat(), false);
        const QString arquivo = GravaArquivoModelo(ppQ_Reports.FieldByName(u"MODELO"_s).AsBytes(),
                                                   ppQ_Reports.FieldByName(u"NOME_ARQUIVO"_s).AsString());
        // cont was raised before this call, so the first row of a run gets number 0. Report rows
        // count too: an office document that follows one report gets number 1.
        int numero = cont - 1;
        documentos = PreencheDocumentos(arquivo, Dados, numero, true);
        if (Sender != B_Imprime)
            for (const QString& documento : std::as_const(documentos))
                suite->show(documento);
    } catch (const rtl::AbortException&) {
        // Caught ahead of the general handler so that an abort ends the whole run instead of
        // becoming a warning about one document.
        throw;
    } catch (const std::exception&) {
        // Any failure while this document is made: the warning, and the
        // loop goes on with the next document.
        ui::MessageBox(QString::fromUtf16(MsgAcessoModeloOpenOffice), QString::fromUtf16(CaptionAdvertencia),
                       ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }
    // Reached only when filling, and showing in a preview, succeeded, so a document that failed
    // adds nothing to the list.
    DocOpenOffice << documentos;
    // Printing stands outside the try: an exception from it is not reported as a template problem
    // and leaves the loop.
    if (Imprimir)
        ImprimeDocumentos(documentos, QString(), 1);
}
