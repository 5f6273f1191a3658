// The manager's "Documentos" and "Certificados" buttons: the paper of an
// invoicing run for the selected invoices, or the CT-e documents dialog.
#include "module/collection/boleto_form/U_EdocImpressaoBoleto.h"
#include "module/edoc_manager/after_invoicing/U_eDoc_Boletos.h"
#include "module/edoc_manager/core/U_eDoc.h"
#include "module/edoc_manager/core/U_eDoc_VerificaSelecao.h"
#include "module/edoc_manager/prints/U_eDoc_Documentos.h"
#include "module/edoc_manager/prints/U_eDoc_Documentos_SQL.h"
#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/U_Preview.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_Acesso.h"
#include "module/framework/U_RotinasGlobais_Fiscal.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "module/printing/U_Rel_Nota_Avulsa_Certificado_Sanitario.h"
#include "module/printing/U_eDocImpressaoDocumentos.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Dialogs.h"

#include <QAbstractItemView>
#include <QPushButton>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Runs its work when the scope ends, however it ends.
struct AoSair {
    // Holds a callable that usually captures locals by reference, so declare the guard after
    // everything it uses: locals are destroyed in reverse order.
    std::function<void()> f;
    ~AoSair()
    {
        // A destructor that lets an exception out ends the program, hence the catch for every
        // type.
        try {
            f();
        } catch (...) {
            // A failed clean-up must not hide the error that ended the work.
        }
    }
};

void mostra(QWidget* dono, report::Report& relatorio)
{
    TF_Preview preview(dono);
    preview.Execute(relatorio);
}

} // namespace

// Created at the first use and then kept, so the queries, layouts and loaded logos are shared by
// later runs. Callers get the same open or closed queries the previous run left, which is why they
// close before they open.
TRelatoriosDocumentos& TF_eDoc::relatoriosDocumentos()
{
    if (!m_relatoriosDocumentos)
        m_relatoriosDocumentos = std::make_shared<TRelatoriosDocumentos>(m_nucleo->banco());
    return *m_relatoriosDocumentos;
}

void TF_eDoc::criaDocumentos()
{
    // The NFS-e tab takes the NF-e road: its selection is the NFS-e and its title.
    for (TAbaEdoc aba :
         {TAbaEdoc::NFe, TAbaEdoc::Romaneio, TAbaEdoc::CTe, TAbaEdoc::Viagem, TAbaEdoc::MDFe, TAbaEdoc::NFSe})
        m_nucleo->defineOperacao(aba, TOperacaoEdoc::Documentos,
                                 [this] { btnDocumentosClick(btnDocumentos); });
    // The click goes through operacao, which picks the work registered for the tab;
    // btnDocumentosPy below calls the handler directly.
    LigaClique(btnDocumentos, [this](QObject*) { operacao(TOperacaoEdoc::Documentos); });
    for (QPushButton* b : {BtnCertificados, btnDocumentosPy}) {
        b->setEnabled(true);
        b->setToolTip({});
    }
    LigaClique(BtnCertificados, [this](QObject* s) { BtnCertificadosClick(s); });
    LigaClique(btnDocumentosPy, [this](QObject* s) { btnDocumentosClick(s); });
    LigaClique(btnImprimeNota, [this](QObject* s) { btnImprimeNotaClick(s); });
    btnImprimeNota->setEnabled(true);
    btnImprimeNota->setToolTip({});
    m_nucleo->defineOperacao(TAbaEdoc::Romaneio, TOperacaoEdoc::TermoCompromisso,
                             [this] { btnTermoCompromissoClick(btnTermoCompromisso); });
    LigaClique(btnTermoCompromisso, [this](QObject*) { operacao(TOperacaoEdoc::TermoCompromisso); });
    // A tick the user gives in the selection column of a CT-e grid sets the
    // buttons (ticks made by the program, as the re-marking after a send,
    // leave them alone).
    for (ui::DataGrid* grade : {cxGridDBTCTeAvulso, cxGridDBTViagem}) {
        // A grid may contain several views. Only those that show the grid's own model are
        // connected, and the clicked column must be SEL, compared without regard to case.
        for (QAbstractItemView* vista : grade->findChildren<QAbstractItemView*>()) {
            if (vista->model() != grade->model())
                continue;
            connect(vista, &QAbstractItemView::clicked, this, [this, grade](const QModelIndex& indice) {
                if (!indice.isValid() ||
                    grade->Columns(indice.column()).FieldName.compare(u"SEL", Qt::CaseInsensitive) != 0)
                    return;
                ui::guard([&] {
                    if (grade == cxGridDBTViagem)
                        cxGridDBTViagemSelPropertiesEditValueChanged(grade);
                    else
                        cxGridDBTCTeAvulsoSelPropertiesEditValueChanged(grade);
                });
            });
        }
    }
}

// Works in stages: the remittance type decides whether anything is printed here, CT-e and MDF-e
// tabs go to their dialog, and the other tabs print bills, boletos, voucher, pending stubs and
// pallet vouchers in that order. The invoices are checked before the first print.
void TF_eDoc::btnDocumentosClick(QObject*)
{
    TBoletosFaturamento& boletos = *m_boletosFaturamento;
    const QString remessa = boletos.tipoRemessaBoleto();
    // Only "SM" goes on to the printing below. "PM", "PA" and "PG" send the boletos through the
    // service and finish; any other value does nothing.
    if (remessa != u"SM") {
        if (remessa == u"PM" || remessa == u"PA" || remessa == u"PG")
            boletos.enviarBoletosServico();
        return;
    }
    const bool ivaIncluso = ConfiguracaoRotinas(u"CODIGO_PAIS_EMPRESA"_s).toInt() == CodigoPaisIvaIncluso;
    // One switch for both button sets, so that disabling and enabling cannot address different
    // ones.
    const auto habilita = [this, ivaIncluso](bool on) {
        if (ivaIncluso)
            habilitaControlesImpressao(on, false);
        else
            m_nucleo->habilitarBotoes(on);
    };
    habilita(false);
    // Enables the buttons again on each way out, including the early return of the CT-e branch and
    // an abort from the checks.
    const AoSair reabilita{[&] { habilita(true); }};

    if (abaCTeAtiva() || abaMDFeAtiva()) {
        // List 16 carries the selected CT-e to the dialog. It is emptied first, and if the
        // selection fails midway the rows already inserted stay.
        LimpaClausulaIn(16);
        try {
            db::Query& cte = selecionarCTe();
            for (cte.First(); !cte.Eof(); cte.Next())
                InsereClausulaIn(16, cte.FieldByName(u"ID_CTE"_s).Value());
        } catch (const std::exception&) {
            // The dialog shows what the list holds.
        }
        {
            // The inner block destroys the dialog before the freight letter's entry note is
            // generated.
            TF_eDocImpressaoDocumentos dialogo(this, this);
            dialogo.ShowModal();
        }
        geraNotaEntradaCartaFrete();
        return;
    }

    // Declared outside the block because the pallet voucher still needs the invoice after the key
    // lists have been cleared.
    rtl::Variant idNota;
    {
        // Declared first in the block and so run last: the boleto form closes its queries before
        // lists 7, 8 and 9 are emptied.
        const AoSair limpa{[] {
            LimpaClausulaIn(7);
            LimpaClausulaIn(8);
            LimpaClausulaIn(9);
        }};
        LimpaClausulaIn(7);
        db::Query& selecao = selecionarNFe();
        // Example: with tratarDevolucaoEntrada set, a note of origin "DE" enters list 7 only if
        // its company passes devolucaoEntradaBoleto; a note of another origin always enters.
        for (selecao.First(); !selecao.Eof(); selecao.Next()) {
            // Where entry returns are invoiced like any other note, every
            // selected note has its documents.
            if (!boletos.tratarDevolucaoEntrada || selecao.FieldByName(u"ORIGEM"_s).AsString() != u"DE" ||
                boletos.devolucaoEntradaBoleto(selecao.FieldByName(u"CODIGO_EMPRESA"_s).AsFloat()))
                InsereClausulaIn(7, selecao.FieldByName(u"ID_NOTA_FISCAL"_s).Value());
        }

        // Reopened after list 7 is complete, so that the rows belong to this run.
        db::Query& documentos = boletos.Q_Documentos_Financeiros();
        documentos.Close();
        documentos.Open();
        documentos.First();
        // The first row settles the bill SQL for the whole run. Branches other than "FRIG" and
        // "SOAP" take the general statement; those two take the marchant one when MARCHANT is
        // above 0 or DISTRIBUIR is "C". Otherwise the count by load list chooses: 0 keeps the
        // method C statement, 1 or more replaces it with the one without titles.
        const QString ramo = RamoAtividadeEmpresa(documentos.FieldByName(u"CODIGO_EMPRESA"_s).AsFloat());
        if (ramo != u"FRIG" && ramo != u"SOAP") {
            sql_impressao_duplicata = SqlImpressaoDuplicataEdoc();
        } else if (documentos.FieldByName(u"MARCHANT"_s).AsInteger() > 0 ||
                   documentos.FieldByName(u"DISTRIBUIR"_s).AsString() == u"C") {
            sql_impressao_duplicata = SqlDuplicataMarchantEdoc();
        } else {
            sql_impressao_duplicata = SqlImpressaoDuplicataMetodoCEdoc();
            db::Query marchant(m_nucleo->banco());
            marchant.SQL.SetText(SqlVerificaMarchantEdoc());
            marchant.ParamByName(u"SEQUENCIAL_ROMANEIO"_s)
                .SetValue(documentos.FieldByName(u"SEQUENCIAL_ROMANEIO"_s).Value());
            marchant.Open();
            if (marchant.FieldByName(u"QUANTIDADE"_s).AsInteger() > 0)
                sql_impressao_duplicata = SqlDuplicataSemTituloEdoc();
        }

        LimpaClausulaIn(8);
        LimpaClausulaIn(9);
        bool duplicatas = false, boletosNotas = false;
        // Splits the documents by DUPLICATA: "S" goes to list 8, anything else to list 9. A mixed
        // selection sets both flags, so both the bills and the boletos are handled.
        for (documentos.First(); !documentos.Eof(); documentos.Next()) {
            const bool duplicata = documentos.FieldByName(u"DUPLICATA"_s).AsString() == u"S";
            InsereClausulaIn(duplicata ? 8 : 9, documentos.FieldByName(u"SEQUENCIAL_NOTA_SAIDA"_s).Value());
            (duplicata ? duplicatas : boletosNotas) = true;
        }

        auto form = std::make_unique<TF_eDocImpressaoBoleto>();
        F_eDocImpressaoBoleto = form.get();
        // Closes the form's queries before it is destroyed, also when a refused check or layout
        // ends the run early.
        const AoSair libera{[&form] {
            for (db::Query* q :
                 {&form->Q_Duplicata, &form->Q_Impressao_Boleto_Laser, &form->Q_Impressao_Boleto_Avulsa_Laser,
                  &form->Q_Parametros, &form->Q_ParametrosFinanceiro, &form->Q_DadosCedente,
                  &form->Q_AgenciaBoleto})
                q->Close();
            form.reset();
        }};
        // The form works for one company, taken from the last row. The return flag also depends on
        // that row alone.
        if (!documentos.IsEmpty()) {
            documentos.Last();
            const double empresa = documentos.FieldByName(u"CODIGO_EMPRESA"_s).AsFloat();
            form->Empresa = empresa;
            if (boletos.tratarDevolucaoEntrada && documentos.FieldByName(u"ORIGEM"_s).AsString() == u"DE" &&
                boletos.devolucaoEntradaBoleto(empresa))
                form->NotaDevolucao = 1;
        }
        form->SetEnviaBoletoApenasSeNaoExistir(0);

        // Nothing is printed for a selection the check refuses.
        db::Query& verificada = selecionarNFe();
        verificaSelecaoAutorizada(verificada);
        // The voucher and the pallet vouchers are those of the last selected
        // invoice, where the check's walk ends.
        verificada.Last();
        // Read after Last(), and used from here on for both the return voucher and the pallet
        // vouchers.
        idNota = verificada.FieldByName(u"ID_NOTA_FISCAL"_s).Value();

        if (duplicatas)
            imprimeDuplicatas(*form);

        // Settled titles only bring a warning and the run goes on to the voucher. Otherwise the
        // accounts must pass validarContasBoleto before the boletos are shown.
        if (boletosNotas) {
            if (m_nucleo->titulosReceberBaixados())
                ui::MessageDlg(
                    u"Os Títulos a Receber estão baixados! Para reimprimir os boletos precisa ser feito "
                    u"direto no programa de Títulos a Receber."_s,
                    ui::mtWarning, ui::mbOK);
            else if (boletos.validarContasBoleto())
                form->GerenciarGeracaoBoleto(opVisualizar, true, false);
        }

        TRelatoriosDocumentos& relatorios = relatoriosDocumentos();
        db::Query& voucher = relatorios.QVoucher;
        // Closed first so that it runs again for this invoice; without rows no preview opens.
        voucher.Close();
        voucher.ParamByName(u"ID_NOTAFISCAL"_s).SetValue(idNota);
        voucher.Open();
        if (!voucher.IsEmpty())
            mostra(nullptr, *relatorios.ppVoucher);
    }

    // By now the form is gone and lists 7 to 9 are empty, so nothing from here on may depend on
    // them.
    TRelatoriosDocumentos& relatorios = relatoriosDocumentos();
    // Neither list stops the run.
    try {
        db::Query& canhotos = relatorios.Q_Relatorio;
        canhotos.Close();
        canhotos.Open();
        if (!canhotos.IsEmpty())
            mostra(nullptr, *relatorios.ppRelatorio);
    } catch (const std::exception&) {
    }
    // Has its own try, so a failure in the stubs above does not keep the pallet vouchers from
    // showing.
    try {
        if (relatorios.abreValePallet(idNota))
            mostra(nullptr, *relatorios.ValePallet);
    } catch (const std::exception&) {
    }
}

// Chooses by the configured layout: blank prints nothing, "PADRAO" uses the form's own report, and
// any other name must be an accepted customer layout.
void TF_eDoc::imprimeDuplicatas(TF_eDocImpressaoBoleto& boleto)
{
    // Put in capitals so that "Padrao" matches "PADRAO" and the accepted names, which are compared
    // exactly.
    const QString layout = ConfiguracaoRotinas(u"IMPRIME_DUPLICATA"_s).toString().toUpper();
    if (layout.trimmed().isEmpty())
        return;
    if (layout == u"PADRAO") {
        boleto.Q_Duplicata.Close();
        boleto.Q_Duplicata.Open();
        if (!boleto.Q_Duplicata.IsEmpty())
            mostra(nullptr, *boleto.ppRpDuplicata);
        boleto.Q_Duplicata.Close();
        return;
    }
    if (!ImpressaoDuplicataAceita(layout)) {
        ui::MessageDlg(
            u"Layout de Duplicata ("_s + layout +
                u") não homologado para o eDoc! Verifique os parametros de configuração do sistema."_s,
            ui::mtWarning, ui::mbOK);
        // Stops the whole documents run, not just the bills: the boletos and vouchers that would
        // follow are not reached, and the caller's guards do the clean-up.
        rtl::Abort();
    }
    try {
        const TImpressaoDuplicataCliente entrada = ImpressaoDuplicataCliente(layout);
        // A missing entry takes the same road as one that fails to load. The user gets the
        // message, the method returns normally and the run continues with the boletos.
        if (!entrada)
            throw ErroCarregandoDll();
        // The entry takes the pointer by reference, so it gets a local copy; `this` cannot be
        // bound to such a parameter.
        TF_eDoc* gerenciador = this;
        entrada(gerenciador);
    } catch (const ErroCarregandoDll&) {
        ui::MessageDlg(u"Não foi possível executar a impressão da(s) duplicata(s)!"_s, ui::mtError, ui::mbOK);
    }
}

// The whole selection is checked before the first dialog, so a refused invoice stops the action
// before any certificate. After that one dialog opens per invoice, each when the previous one has
// closed.
void TF_eDoc::BtnCertificadosClick(QObject*)
{
    db::Query& selecao = selecionarNFe();
    verificaSelecaoAutorizada(selecao);
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        // A fresh record for each invoice, so no value carries over from the one before.
        TNotaCertificado nota;
        nota.SEQUENCIAL_NOTA_SAIDA = selecao.FieldByName(u"SEQUENCIAL_NOTA"_s).AsFloat();
        nota.NOTA_SAIDA = selecao.FieldByName(u"NUMERO_DOCUMENTO"_s).AsFloat();
        nota.CODIGO_EMPRESA = int(selecao.FieldByName(u"CODIGO_EMPRESA"_s).AsInteger());
        nota.NOME_EMPRESA = selecao.FieldByName(u"NOME_EMPRESA"_s).AsString();
        nota.CIDADE = selecao.FieldByName(u"CIDADE"_s).AsString();
        TF_Rel_Nota_Avulsa_Certificado_Inspecao dialogo(nota);
        dialogo.setWindowTitle(u"Parâmetros de Impressão do Certificado / Guia"_s);
        dialogo.ShowModal();
    }
}
