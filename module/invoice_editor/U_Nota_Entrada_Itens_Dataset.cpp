/*
 * Reacts to the events of the item dataset: formats it on open, fills the defaults of a new row,
 * stores a posted row with its taxation lines, and asks and cleans up around a delete. A post
 * flows from the after-post handler into a transaction that applies the cached row and has the
 * database generate the taxation lines again; the header totals follow at once, or later when a
 * caller already holds a transaction. The handlers share the editor's vSelecao flag, the mark
 * remembered before an edit and the posted-mark flag, so that ticking a row does not set off the
 * full store. Deletes ask their questions first, then remove dependent rows, and look at the DIFAL
 * titles once the last item is gone.
 */
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Itens.h"
#include "module/invoice_editor/U_Nota_Entrada_Totais.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_BemCiap.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Dialogs.h"

#include <QLineEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Looks each name up with FindField, so a column the current query does not return is skipped. The
// lists passed in can therefore name columns that only some forms of the query have.
void formata(db::Dataset& d, const QString& formato, std::initializer_list<const char*> campos)
{
    for (const char* nome : campos)
        if (db::Field* f = d.FindField(QString::fromUtf8(nome)))
            f->DisplayFormat = formato;
}

// Has no branch for a missing column, unlike formata, so every name passed must exist in the
// dataset. The last argument replaces the 0, which lets the same helper store starting values such
// as 1 and 9.
void zera(db::Dataset& d, std::initializer_list<const char*> campos, double valor = 0)
{
    for (const char* nome : campos)
        d.FieldByName(QString::fromUtf8(nome)).SetAsFloat(valor);
}

} // namespace

// Runs after each open because it works on the field objects of the opened dataset. Apart from the
// box quantity, a column's format does not depend on its data; the stored values are not rounded
// or changed.
void TNota_Entrada_Itens::Q_Item_EntradaAfterOpen(db::Dataset& d)
{
    formata(d, u"###,###,##0.00"_s,
            {"VALOR_TOTAL",
             "I.VALOR_TOTAL",
             "VALOR_IPI",
             "VALOR_MERCADORIA",
             "IPI",
             "PERCENTUAL_DESCONTO",
             "PERCENTUAL_ACRESCIMO",
             "VALOR_DESCONTO",
             "VALOR_ACRESCIMO",
             "VALOR_BASE_DEPRECIACAO_BEM",
             "VALOR_DEPRECIACAO_ACUMULADA",
             "BASE_CALCULO_ICMS_ST",
             "VALOR_ICMS_ST",
             "VALOR_ICMS_NFE",
             "BASE_CALCULO_ICMS",
             "VALOR_FRETE",
             "VALOR_IPI_NFE",
             "BASE_CALCULO_IPI",
             "BASE_CALCULO_COFINS",
             "VALOR_PIS_NFE",
             "VALOR_COFINS_NFE",
             "BASE_CALCULO_PIS",
             "BASE_CALCULO_ISS",
             "VALOR_ISS",
             "DESPESAS_ACESSORIAS",
             "DESPESAS_ADUANEIRAS",
             "IOF",
             "BASE_CALCULO_IMPORTACAO",
             "VALOR_IMPOSTO_IMPORTACAO",
             "BASE_CALCULO_ICMS_ST_RETIDO",
             "DESCONTO_NOTA",
             "VALOR_ICMS_ST_RETIDO",
             "IMPRIME_OBS_VALOR_ICMS",
             "IMPRIME_OBS_BASE_CALCULO_ICMS",
             "DIFAL_BASE_ICMS_DESTINO",
             "DIFAL_VALOR_ICMS_INICIO",
             "DIFAL_VALOR_ICMS_DESTINO",
             "DIFAL_VALOR_COMBATE_POBREZA",
             "BASE_DIFERENCIAL_ALIQUOTA",
             "DIFERENCIAL_ALIQUOTA",
             "VALOR_DESONERACAO",
             "VALOR_ICMS_DESTACADO_NFE",
             "VALOR_DIFERENCIAL_ALIQUOTA"});
    formata(d, u"###,###,##0.0000"_s,
            {"QUANTIDADE_CONVERSAO", "REDUCAO_ICMS", "ICMS", "ALIQUOTA_REDUCAO_ICMS_ST"});
    formata(d, u",0.0000"_s,
            {"QUANTIDADE_UND", "ICMS_DIFERIDO", "ADREMICMSRETEN", "ADREMICMSRET", "PERCENTUAL_DESTINO"});
    formata(d, u"#0.0000"_s, {"ALIQUOTA_PERCENTUAL_PIS", "ALIQUOTA_PERCENTUAL_COFINS"});
    formata(d, u"###,##0.0000000"_s, {"VALOR_UNITARIO"});
    formata(d, u",0.0000000"_s, {"VALOR_UNITARIO_ITEM"});
    formata(d, u"###,##0.000000"_s, {"CUSTO_MEDIO"});
    formata(d, u",0.000"_s, {"VALOR_BASE_CIAP_BEM"});
    formata(d, u",0.00"_s,
            {"PERCENTUAL_DESCONTO_ITEM", "VALOR_DESCONTO_ITEM", "TAXA_DEPRECIACAO_BEM",
             "VALOR_ORIGINAL_CIAP_BEM", "QBCMONORETEN", "VICMSMONORETEN", "QBCMONORET", "VICMSMONORET"});
    formata(d, u"#0.00"_s,
            {"ALIQUOTA_ICMS_ST", "CREDITO_PRESUMIDO_PIS_COFINS", "ALIQUOTA_ICMS_INTERNO", "ALIQUOTA_ISS",
             "ALIQUOTA_ICMS_ST_RETIDO", "ALIQUOTA_RED_ICMS_ST_RETIDO", "IMPRIME_OBS_ALIQUOTA_ICMS",
             "IMPRIME_OBS_ALIQUOTA_REDUCAO", "IMPORT_VALOR_ADICIONAL_RENOV", "DIFAL_ALIQUOTA_ICMS_DESTINO",
             "DIFAL_PERCENTUAL_PARTILHA", "DIFAL_ALIQUOTA_REDUCAO_DESTINO", "DIFAL_ALIQUOTA_INTERESTADUAL",
             "DIFAL_PERCENTUAL_POBREZA", "ALIQUOTA_DESONERACAO", "ALIQUOTA_ESTADO_ORIGEM"});
    // The first row decides for the whole column: if it has a composition, box quantities show two
    // decimals, otherwise none. First() moves the cursor, so after an open with this column
    // present the dataset stands on its first row. An empty dataset takes the format without
    // decimals, and the IsEmpty test keeps the row from being read.
    if (db::Field* caixa = d.FindField(u"QUANTIDADE_CAIXA"_s)) {
        d.First();
        const bool composto = !d.IsEmpty() && d.FieldByName(u"POSSUI_COMPOSICAO"_s).AsInteger() != 0;
        caixa->DisplayFormat = composto ? u",0.00"_s : u",0"_s;
    }
    // Ticking the selection column is a post of the mark alone.
    d.FieldByName(u"SELECIONADO"_s).OnChange = [this](db::Field&) { Editor.vSelecao = true; };
}

// Clears a selection flag left on by an earlier tick; while it is on, the after-scroll handler
// does not refresh the supplier-code box.
void TNota_Entrada_Itens::Q_Item_EntradaBeforeInsert(db::Dataset&)
{
    Editor.vSelecao = false;
}

// The mark has to be remembered here, before any change reaches the row, because SoMarcaAlterada
// later compares the posted mark with this value. The flag is cleared first, so that it turns on
// again only if the mark changes during this edit.
void TNota_Entrada_Itens::Q_Item_EntradaBeforeEdit(db::Dataset& d)
{
    Editor.vSelecao = false;
    m_selecaoInicial = d.FieldByName(u"SELECIONADO"_s).Value();
}

// The order of the assignments matters: the general defaults come first, then values taken from
// the invoice's last item, then fixed codes that must win over both. Nothing is posted here; the
// row stays in insert state for the user to complete.
void TNota_Entrada_Itens::Q_Item_EntradaAfterInsert(db::Dataset& d)
{
    db::Query& q = Editor.Q_Item_Entrada;
    const rtl::Variant nota = Nota("SEQUENCIAL_NOTA_ENTRADA").Value();
    m_selecaoInicial = rtl::Variant();
    // Only the parameter is set; the query is not reopened, so the insert under way goes on
    // undisturbed.
    q.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetValue(nota);
    d.FieldByName(u"CODIGO_MATERIAL"_s).ReadOnly = false;
    // The casts give the braced list one element type, since the three controls are of different
    // classes. A control that does not exist is skipped.
    for (QWidget* w : {static_cast<QWidget*>(m_item->DBEdit11), static_cast<QWidget*>(m_item->b_almoxarifado),
                       static_cast<QWidget*>(m_item->b_fornecedor)})
        if (w)
            w->setEnabled(true);

    // Without a category the item credits ICMS (1) but not IPI (0). With one, the category's own
    // values are taken as they are, even if null. PIS and COFINS credits start at 0 in both cases.
    const rtl::Variant creditaIcms = Categoria("CREDITA_ICMS");
    const bool semCategoria = !ExisteCategoria();
    d.FieldByName(u"CREDITA_ICMS"_s).SetValue(semCategoria ? rtl::Variant(1) : creditaIcms);
    d.FieldByName(u"CREDITA_IPI"_s).SetValue(semCategoria ? rtl::Variant(0) : Categoria("CREDITA_IPI"));
    zera(d, {"CREDITA_PIS", "CREDITA_COFINS"});

    d.FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetValue(nota);
    // The key is assigned at insert rather than at post, so the row can already be identified
    // while it is being edited.
    d.FieldByName(u"SEQUENCIAL_ITEM_ENTRADA"_s).SetAsFloat(ProximoSequencial(u"KORDA_MAT.SQ_ITEM_ENTRADA"_s));

    // These columns start at 0 instead of null, so later comparisons have a number to work on. For
    // example, an item posted with its unit value still at 0 fails the "greater than 0" test in
    // the after-post handler and matches its "equal to 0" branch.
    zera(d, {"VALOR_UNITARIO_ITEM",
             "PERCENTUAL_DESCONTO_ITEM",
             "VALOR_DESCONTO_ITEM",
             "VALOR_MERCADORIA",
             "APLICACAO_DIRETA",
             "VALOR_BASE_DEPRECIACAO_BEM",
             "VIDA_UTIL_BEM",
             "TAXA_DEPRECIACAO_BEM",
             "VALOR_DEPRECIACAO_ACUMULADA",
             "VALOR_BASE_CIAP_BEM",
             "VALOR_ORIGINAL_CIAP_BEM",
             "GERAR_CIAP_BEM",
             "CREDITA_ICMS_ST",
             "BASE_CALCULO_ICMS_ST",
             "ALIQUOTA_ICMS_ST",
             "ALIQUOTA_REDUCAO_ICMS_ST",
             "VALOR_ICMS_ST",
             "DESPESAS_ACESSORIAS",
             "TRIBUTACAO_ALTERADA_MANUAL",
             "ALIQUOTA_PERCENTUAL_PIS",
             "ALIQUOTA_PERCENTUAL_COFINS",
             "CREDITO_PRESUMIDO_PIS_COFINS",
             "VALOR_PIS_NFE",
             "VALOR_COFINS_NFE",
             "BASE_CALCULO_PIS",
             "BASE_CALCULO_COFINS",
             "VALOR_ISS",
             "ALIQUOTA_ISS",
             "BASE_CALCULO_ISS",
             "BASE_CALCULO_IMPORTACAO",
             "VALOR_IMPOSTO_IMPORTACAO",
             "DESPESAS_ADUANEIRAS",
             "IOF",
             "DESTACA_IPI_BASE_CALCULO_ICMS",
             "DESCONTO_NOTA",
             "VALOR_ICMS_ST_RETIDO",
             "IMPRIME_OBS_LIVROS",
             "IMPORT_VALOR_ADICIONAL_RENOV",
             "NAO_CONSIDERA_DESCONTO",
             "LIBERADO_VALOR_ICMS_NFE1",
             "LIBERADO_VALOR_IPI_NFE1",
             "LIBERADO_VALOR_PIS_NFE1",
             "LIBERADO_VALOR_COFINS_NFE1",
             "LIBERADO_VALOR_ISS1",
             "LIBERA_RETENCAO_PRINCIPAL",
             "LIBERA_RETENCAO_ADICIONAL",
             "BASE_DIFERENCIAL_ALIQUOTA",
             "LIBERA_BASE_DIF_ALIQUOTA",
             "ICMS_DIFERIDO",
             "ALIQUOTA_DESONERACAO",
             "VALOR_DESONERACAO",
             "LIBERA_VALOR_DESONERACAO1",
             "VALOR_ICMS_DESTACADO_NFE",
             "ALIQUOTA_ESTADO_ORIGEM",
             "VALOR_DIFERENCIAL_ALIQUOTA",
             "QBCMONORETEN",
             "ADREMICMSRETEN",
             "VICMSMONORETEN",
             "QBCMONORET",
             "ADREMICMSRET",
             "VICMSMONORET",
             "PERCENTUAL_DESTINO",
             "PREV_POSSUI_CONTRIBUICAO"});
    zera(d, {"CALCULAR_DEPRECIACAO", "TPVIA_TRANSPORTE_INTERMEDIARIO", "IMPORT_TIPO_INTERMEDIADOR"}, 1);
    zera(d, {"MOTREDADREM"}, 9);
    // There is no fallback here as there is for the ICMS and IPI credits: whatever Categoria
    // returns is stored, null included.
    d.FieldByName(u"CREDITA_DIFERENCIAL_ALIQUOTA"_s).SetValue(Categoria("CREDITA_DIFERENCIAL_ALIQUOTA"));

    // Kept in a variable because it is tested again at the end. Together the two tests give IPI
    // situation 003 to every combination except invoice country 55 with a company country other
    // than 5860. For example, 55 with 5860 gets 003 from the later test, and 100 with 55 gets it
    // from this one.
    const double paisEmpresa = PaisEmpresa();
    if (Nota("CODIGO_PAIS").AsFloat() != 55 && paisEmpresa != 5860)
        d.FieldByName(u"SITUACAO_TRIBUTARIA_IPI"_s).SetAsString(u"003"_s);
    if (Nota("IMPORTACAO").AsInteger() == 1)
        d.FieldByName(u"TIPO_DI"_s).SetAsInteger(0);

    // The invoice's last stored item lends its nature of operation and ICMS situation.
    const rtl::Variant ultimo = ValorSQL(Banco(),
                                         u"SELECT MAX(SEQUENCIAL_ITEM_ENTRADA) FROM KORDA_MAT.ITEM_ENTRADA\n"
                                         " WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"_s,
                                         {{u"SEQUENCIAL_NOTA_ENTRADA"_s, nota}});
    // MAX over no rows yields null, so the first item of an invoice skips this block and keeps its
    // nature and ICMS situation as they were. The row being inserted is not in the table yet and
    // cannot be picked as its own model.
    if (!ultimo.isNull()) {
        // A column name cannot be a bind parameter, so it is joined into the text; pass only fixed
        // names from the code, as the calls below do. The item key is bound.
        const auto doUltimo = [&](const char* coluna) {
            return ValorSQL(Banco(),
                            u"SELECT " % QString::fromUtf8(coluna) %
                                u" FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = :ITEM",
                            {{u"ITEM"_s, ultimo}});
        };
        const rtl::Variant natureza = doUltimo("CODIGO_NATUREZA_OPERACAO");
        if (!natureza.isNull()) {
            d.FieldByName(u"CODIGO_NATUREZA_OPERACAO"_s).SetValue(natureza);
            // The nature's exit checks it against this invoice and brings its
            // credit base and kind, as when it is typed. A refusal has told
            // the user why; the new item still takes the rest of its defaults.
            if (!m_item->MainTable)
                m_item->MainTable = &Editor.Q_Item_Entrada;
            // Only an abort is absorbed. Any other exception leaves the handler, and the defaults
            // below are then not set.
            try {
                m_item->DBEdit18Exit(m_item->DBEdit18);
            } catch (const rtl::AbortException&) {
            }
        }
        const rtl::Variant situacao = doUltimo("CODIGO_SITUACAO_TRIBUTARIA");
        if (!situacao.isNull())
            d.FieldByName(u"CODIGO_SITUACAO_TRIBUTARIA"_s).SetValue(situacao);
    }
    // Set after the nature's exit has run, so these codes stand whatever that exit may have put in
    // the two fields.
    d.FieldByName(u"SITUACAO_TRIBUTARIA_PIS"_s).SetAsString(u"70"_s);
    d.FieldByName(u"SITUACAO_TRIBUTARIA_COFINS"_s).SetAsString(u"70"_s);
    if (paisEmpresa == 5860)
        d.FieldByName(u"SITUACAO_TRIBUTARIA_IPI"_s).SetAsString(u"003"_s);

    // Undoes the lock that AtualizaNotaAposItem puts on the material box when COMPRA_GRADE is 1,
    // so that a new item can still be given its material.
    if (ui::DataEdit* material = m_item->DBEdit1) {
        material->setReadOnly(false);
        material->setEnabled(true);
        ui::setControlColor(material, ui::clWindow);
    }
    if (m_item->b_fornecedor)
        m_item->b_fornecedor->setEnabled(true);
}

// Applies the first IPI rule of a new item to an existing one, but only where the situation is
// empty; a code already stored is kept.
void TNota_Entrada_Itens::Q_Item_EntradaAfterEdit(db::Dataset& d)
{
    db::Field& ipi = d.FieldByName(u"SITUACAO_TRIBUTARIA_IPI"_s);
    if (Nota("CODIGO_PAIS").AsFloat() != 55 && PaisEmpresa() != 5860 && ipi.AsString().isEmpty())
        ipi.SetAsString(u"003"_s);
}

bool TNota_Entrada_Itens::SoMarcaAlterada(db::Dataset& d) const
{
    const db::Field& marca = d.FieldByName(u"SELECIONADO"_s);
    // A new row has no earlier mark to compare with, and a null mark says nothing, so both count
    // as an ordinary post. Otherwise a mark that went from 0 to 1 gives true, and one that stayed
    // at 1 gives false.
    if (marca.IsNull() || d.State() == db::DataSetState::Insert)
        return false;
    return marca.Value().toInt() != m_selecaoInicial.toInt();
}

// Picks one of three routes. A post of the mark alone ends at once. A row with material, unit
// value and merchandise value above 0 is applied together with its taxation lines. Failing that, a
// unit value of exactly 0 rebuilds the lines without applying the row, and anything else, such as
// unit value 10 with merchandise value 0, does neither.
void TNota_Entrada_Itens::Q_Item_EntradaAfterPost(db::Dataset& d)
{
    const bool soMarca = m_marcaPostada;
    // Cleared before any exit or failure, so the flag holds for one post and cannot make the next
    // one skip its store.
    m_marcaPostada = false;
    if (soMarca)
        return;
    const double seq = Nota("SEQUENCIAL_NOTA_ENTRADA").AsFloat();
    const bool comValor = !d.FieldByName(u"CODIGO_MATERIAL"_s).IsNull() &&
                          d.FieldByName(u"VALOR_UNITARIO_ITEM"_s).AsFloat() > 0 &&
                          d.FieldByName(u"VALOR_MERCADORIA"_s).AsFloat() > 0;
    if (comValor) {
        AplicaItem(seq);
        return;
    }
    if (d.FieldByName(u"VALOR_UNITARIO_ITEM"_s).AsFloat() == 0)
        RegeraTributacao(seq);
}

// The item and the taxation lines rebuilt from it are one unit: inside the
// caller's save when one is running, else a unit of its own.
void TNota_Entrada_Itens::AplicaItem(double seq)
{
    db::Query& q = Editor.Q_Item_Entrada;
    db::Database& banco = Banco();
    // Whoever starts the transaction ends it. When a caller's transaction is already running, this
    // method neither commits nor rolls back, and the rethrown exception leaves that decision to
    // the caller.
    const bool propria = !banco.InTransaction();
    if (propria)
        banco.StartTransaction();
    try {
        // The row must reach the database before the lines are generated, because the generation
        // works from stored items and would otherwise miss this change.
        q.ApplyUpdates();
        RegeraTributacaoAutomatica(banco, seq);
        if (propria)
            banco.Commit();
    } catch (...) {
        // The second test covers a failure that has already ended the transaction, where a
        // rollback would have nothing to act on.
        if (propria && banco.InTransaction())
            banco.Rollback();
        throw;
    }
    // The cached changes are dropped only after the apply and the generation have succeeded. Doing
    // it earlier would lose the pending row if the generation failed.
    q.CommitUpdates();
    ++Regeneracoes;
    if (propria)
        AtualizaNotaAposItem();
    else
        m_notaPendente = true; // the header is stored once the caller's save ends
}

// Follows the same ownership rule as AplicaItem, but the row's cached changes are not applied and
// the header is not refreshed. The lines are therefore generated from what the database already
// holds.
void TNota_Entrada_Itens::RegeraTributacao(double seq)
{
    db::Database& banco = Banco();
    const bool propria = !banco.InTransaction();
    if (propria)
        banco.StartTransaction();
    try {
        RegeraTributacaoAutomatica(banco, seq);
        if (propria)
            banco.Commit();
    } catch (...) {
        if (propria && banco.InTransaction())
            banco.Rollback();
        throw;
    }
    ++Regeneracoes;
}

// Opens no transaction itself, so the caller must hold one around it; otherwise a failed
// generation could leave the invoice with its old lines already deleted. Both instance methods
// above do this.
void TNota_Entrada_Itens::RegeraTributacaoAutomatica(db::Database& banco, double SequencialNota)
{
    db::Params p;
    p.CreateParam(u"SEQUENCIAL_NOTA"_s).SetValue(rtl::Variant(SequencialNota));
    // A null ORIGEM counts as 'A', so such lines are replaced as well. Lines with any other origin
    // are kept.
    banco.Execute(u"DELETE /*PRG# 4488*/ FROM KORDA_MAT.TRIBUTACAO_ENTRADA\n"
                  " WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA AND NVL(ORIGEM, 'A') = 'A'"_s,
                  p);
    // Runs after the delete, so the new lines do not pile up on the previous generated ones. It
    // uses the same bound invoice number.
    banco.Execute(
        u"BEGIN\n  KORDA_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIBUTACAO_ITEM(:SEQUENCIAL_NOTA);\nEND;"_s, p);
}

// What a stored item changes on the header: its totals, the locks that
// follow the configuration, and its totals again once the lines exist.
void TNota_Entrada_Itens::AtualizaNotaAposItem()
{
    // Cleared before the work starts, so the refresh being done now is no longer marked as owed.
    m_notaPendente = false;
    if (DescontoDaNotaPelosItens())
        m_item->configurarCampoDesconto(0, 0, u"S"_s);
    if (Editor.Totais) {
        Editor.Totais->AtualizaValorNota();
        Editor.Totais->Valor_Total();
    }
    // With COMPRA_GRADE at 1 the material box becomes read-only and the supplier button goes off;
    // with any other value both are opened again.
    const bool grade = BuscaConfiguracao(u"COMPRA_GRADE"_s).toInt() == 1;
    if (ui::DataEdit* material = m_item->DBEdit1)
        material->setReadOnly(grade);
    if (m_item->b_fornecedor)
        m_item->b_fornecedor->setEnabled(!grade);
    // The entry date is locked when the configured cost date is later than it. A cost date one day
    // after the entry locks the box, while an equal one leaves it open. If either date is missing
    // the box stays enabled, and the null tests come first so that no empty value is converted.
    if (Editor.Totais && Editor.Totais->DBDateEdit1) {
        const rtl::Variant custo = BuscaConfiguracao(u"DATA_SISTEMA_CUSTO_NE"_s);
        const db::Field& entrada = Nota("DATA_ENTRADA");
        const bool trava = !custo.isNull() && !entrada.IsNull() && custo.toDateTime() > entrada.AsDateTime();
        Editor.Totais->DBDateEdit1->setEnabled(!trava);
    }
    // The item's serials and plates follow the stored item.
    if (m_item->BemCiap) {
        // The query is closed and reopened because a new parameter value does not change the rows
        // already fetched.
        db::Query& series = m_item->BemCiap->Q_SeriePlaca;
        series.Close();
        series.ParamByName(u"SEQUENCIAL_ITEM_ENTRADA"_s).SetValue(Item("SEQUENCIAL_ITEM_ENTRADA").Value());
        series.Open();
    }
    if (Editor.Totais)
        Editor.Totais->AtualizaValorNota();
}

// Both questions come before the first DELETE, so answering no leaves the database untouched.
// Abort raises a silent exception that stops the dataset's delete.
void TNota_Entrada_Itens::Q_Item_EntradaBeforeDelete(db::Dataset& d)
{
    Editor.vSelecao = false;
    const rtl::Variant item = d.FieldByName(u"SEQUENCIAL_ITEM_ENTRADA"_s).Value();
    if (ExisteSQL(Banco(),
                  u"SELECT 1 FROM KORDA_MAT.LOTE_VALIDADE\n"
                  " WHERE SEQUENCIAL_ITEM_ENTRADA = :ITEM AND ETIQUETA_IMPRESSA = 1"_s,
                  {{u"ITEM"_s, item}}) &&
        ui::MessageDlg(
            u"Atenção!Existem etiquetas impressas para o lote de validade!Se confirmar a exclusão as "
            "etiquetas deverão ser substituídas!Deseja continuar?"_s,
            ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        rtl::Abort();
    // The match is on material and invoice, not on the item's key, so the question also appears
    // when the adjustment belongs to the same material on another line of this invoice.
    if (ExisteSQL(Banco(),
                  u"SELECT 1 FROM KORDA_MAT.CONTA_CORRENTE_ESTOQUE_AJUSTE\n"
                  " WHERE CODIGO_MATERIAL = :MATERIAL AND SEQUENCIAL_NOTA_ENTRADA = :NOTA"_s,
                  {{u"MATERIAL"_s, d.FieldByName(u"CODIGO_MATERIAL"_s).Value()},
                   {u"NOTA"_s, Nota("SEQUENCIAL_NOTA_ENTRADA").Value()}}) &&
        ui::MessageDlg(
            u"Atenção! Este item possui ajuste de recepção física, e caso seja excluído o ajuste será "
            "excluído também. Deseja Continuar?"_s,
            ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        rtl::Abort();
    ExcluiDependentes(item);
    // The row still exists at this point, so its discount can be read. It is passed with the sign
    // turned: an item with a discount of 15 passes -15.
    if (DescontoDaNotaPelosItens())
        m_item->configurarCampoDesconto(0, -d.FieldByName(u"VALOR_DESCONTO_ITEM"_s).AsFloat(), u"S"_s);
}

// The header's discount edit is off while the items carry discounts: the
// header's discount is then their sum.
bool TNota_Entrada_Itens::DescontoDaNotaPelosItens() const
{
    // Without the totals part or its discount box the answer is false, and the callers then leave
    // the discount alone.
    return Editor.Totais && Editor.Totais->DBEdit8 && !Editor.Totais->DBEdit8->isEnabled();
}

// The dependants go in the delete's own unit: the caller applies the item's
// delete in the same transaction, so a failure keeps them all.
void TNota_Entrada_Itens::ExcluiDependentes(const rtl::Variant& item)
{
    // The four tables share the key column, so one bound parameter serves all the statements. The
    // first failure ends the loop and goes up to the caller, whose rollback restores what was
    // already deleted.
    db::Params p;
    p.CreateParam(u"ITEM"_s).SetValue(item);
    // The CIAP instalments go in the same unit (rather than through the item
    // form's own committing clean-up), so a failed delete keeps them too.
    for (const char* tabela : {"KORDA_MAT.ITEM_ENTRADA_ADICAO", "KORDA_MAT.ITEM_ENTRADA_BEM",
                               "KORDA_FIS.LOCALIZACAO_BEM", "KORDA_MAT.ITEM_ENTRADA_BEM_CIAP"})
        Banco().Execute(
            u"DELETE FROM " % QString::fromUtf8(tabela) % u" WHERE SEQUENCIAL_ITEM_ENTRADA = :ITEM", p);
}

void TNota_Entrada_Itens::Q_Item_EntradaBeforeScroll(db::Dataset&)
{
    // The grid pointer is a QPointer and turns null when the grid is destroyed, so a scroll during
    // teardown does nothing here.
    if (m_grade && m_grade->model()->grouped())
        m_grade->model()->collapseAllGroups();
}

void TNota_Entrada_Itens::Q_Item_EntradaAfterScroll(db::Dataset& d)
{
    // Ticking a mark does not refresh the box, and the item form or its box may not exist while
    // the editor is being built or closed.
    if (Editor.vSelecao || !m_item || !m_item->Edit1)
        return;
    const db::Field* codigo = d.FindField(u"CODIGO_MATERIAL_FORNECEDOR"_s);
    // An empty dataset or a query without the column clears the box, so it does not keep the code
    // of an earlier row.
    m_item->Edit1->setText(codigo && !d.IsEmpty() ? codigo->AsString() : QString());
}

void TNota_Entrada_Itens::Q_Item_EntradaAfterDelete(db::Dataset& d)
{
    // The titles belong to the invoice as a whole, so they are considered only when no item is
    // left. With two items, deleting the first changes nothing here and deleting the second goes
    // on to the parameter check.
    if (!d.IsEmpty())
        return;
    const rtl::Variant gera = ValorSQL(Banco(),
                                       u"SELECT GERAR_TITULO_PAGAR_DIFAL FROM KORDA_MAT.PARAMETRO_MATERIAIS\n"
                                       " WHERE CODIGO_EMPRESA = :EMPRESA"_s,
                                       {{u"EMPRESA"_s, Nota("CODIGO_EMPRESA").Value()}});
    if (gera.toInt() == 1)
        RemoveTitulosDifal();
}

// A DIFAL title already paid or written off stays: removing it would lose
// the payment; the user is told which remain.
void TNota_Entrada_Itens::RemoveTitulosDifal()
{
    // Shared by the DELETE and the count, so both look at the same set of titles. The titles are
    // found through their taxation lines, so this must run while those lines are still stored.
    static const QString titulosDifal =
        u"  FROM KORDA_FIN.TITULO_PAGAR TP\n"
        " WHERE TP.SEQUENCIAL_NOTA_ENTRADA = :NOTA\n"
        "   AND TP.SEQUENCIAL_TRIBUTACAO_ENTRADA IN\n"
        "       (SELECT T.SEQUENCIAL_TRIBUTACAO_ENTRADA FROM KORDA_MAT.TRIBUTACAO_ENTRADA T\n"
        "         WHERE T.SEQUENCIAL_NOTA_ENTRADA = :NOTA AND T.CODIGO_TIPO_TRIBUTACAO = 4\n"
        "           AND T.CODIGO_TIPO_IMPOSTO = 1 AND T.DIFERENCIAL_ALIQUOTA IS NOT NULL)\n"_s;
    // NVL matters because the condition is also negated. With a null VALOR_PAGO the comparison
    // would be unknown, and so would its NOT, leaving an open title neither deleted nor counted.
    // With NVL, a title without write-off date, paid value or payment row gives false, and NOT
    // makes it deletable.
    static const QString quitado =
        u"(TP.DATA_BAIXA IS NOT NULL OR NVL(TP.VALOR_PAGO, 0) > 0 OR EXISTS (SELECT 1 FROM "
        "KORDA_FIN.PAGAMENTO_TITULO PG WHERE PG.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR))"_s;
    const rtl::Variant nota = Nota("SEQUENCIAL_NOTA_ENTRADA").Value();
    db::Params p;
    p.CreateParam(u"NOTA"_s).SetValue(nota);
    Banco().Execute(u"DELETE FROM KORDA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR IN (SELECT "
                    "TP.SEQUENCIAL_TITULO_PAGAR\n" %
                        titulosDifal % u"   AND NOT " % quitado % u')',
                    p);
    // Counted after the delete, so these are the titles that stayed. With three DIFAL titles of
    // which one is paid, two are deleted, the count is 1 and the warning appears; with none paid
    // the user sees nothing.
    const rtl::Variant mantidos =
        ValorSQL(Banco(), u"SELECT COUNT(*)\n" % titulosDifal % u"   AND " % quitado, {{u"NOTA"_s, nota}});
    if (mantidos.toInt() > 0)
        ui::MessageDlg(
            u"Atenção! Os títulos a pagar do diferencial de alíquota já pagos ou baixados não foram "
            "excluídos."_s,
            ui::mtWarning, ui::mbOK);
}
