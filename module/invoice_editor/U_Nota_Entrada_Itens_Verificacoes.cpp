/*
 * Checks and completes an invoice item before it is written to the database.
 * Q_Item_EntradaBeforePost drives it in a fixed order: some steps only judge the record, others
 * also fill in derived fields that later steps read. A refusal leaves through rtl::Abort, usually
 * after a message, or through a runtime_error where the code tests for a batch first.
 * Verifica_RateioItem and ValidaAlmoxarifado instead hand their verdict back to the driver.
 * VerificaBoletim and VerificaQuantidadeCaixa share Editor.quebraPeso, so the first has to run
 * before the second.
 */
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_Controles.h"
#include "module/framework/U_RotinasGlobais_FiscalBanco.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Itens.h"
#include "module/invoice_editor/U_Nota_Entrada_Itens_SQL.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Importacao.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Quantidade.h"
#include "module/invoice_items/U_ValidaImpostoItem.h"
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataLookupCombo.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QLocale>
#include <QToolButton>

#include <iterator>

#include <stdexcept>

using namespace Qt::StringLiterals;

// The one text used for batch refusals, so the exception does not tell which check failed. It
// holds accented letters and is decoded with fromUtf8 when it goes to the log.
const char* const MensagemImportacaoMultiCTe = "Deruv UVa importado com inconsistências.";

namespace {

// Picks the dialog's icon in Falha and nothing more: an Alerta refuses the post just as an Erro
// does.
enum Aviso { Erro, Alerta };

QString numero(double v)
{
    // The shortest digits that read back as the same double, so 12.0 gives "12" and 12.5 gives
    // "12.5". The decimal sign is a point whatever the user's locale.
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// Null, hidden and disabled edits are passed over, so a check can name its edit without knowing
// what the form currently shows.
void focaSeVisivel(QWidget* edit)
{
    if (edit && edit->isVisible() && edit->isEnabled())
        edit->setFocus();
}

} // namespace

rtl::Variant TNota_Entrada_Itens::Categoria(const char* coluna) const
{
    // A column name cannot be a bind parameter, so it is joined into the statement and must come
    // from a literal in the code; the key is bound. Each call runs its own query.
    return ValorSQL(
        Banco(),
        u"SELECT " % QString::fromUtf8(coluna) %
            u" FROM KORDA_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA",
        {{u"CATEGORIA"_s, Nota("SEQUENCIAL_CATEGORIA_ENTRADA").Value()}});
}

bool TNota_Entrada_Itens::ExisteCategoria() const
{
    // Tells a category that is not there from one whose column holds zero or null, which a value
    // read through Categoria does not show.
    return ExisteSQL(
        Banco(),
        u"SELECT 1 FROM KORDA_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA"_s,
        {{u"CATEGORIA"_s, Nota("SEQUENCIAL_CATEGORIA_ENTRADA").Value()}});
}

double TNota_Entrada_Itens::PaisEmpresa() const
{
    // The statement has no filter, so the configuration table is treated as holding a single row.
    return ValorSQL(Banco(), u"SELECT CODIGO_PAIS_EMPRESA FROM KORDA.CONFIG_KORDA"_s).toFloat();
}

// A failed check: inside a Deruv UVa batch the batch is told instead of the user.
void TNota_Entrada_Itens::Falha(const QString& mensagem, int tipo)
{
    // Thrown before the dialog, because a batch has nobody to answer a modal message.
    if (EmBatch())
        throw std::runtime_error(MensagemImportacaoMultiCTe);
    // Neither path comes back to the caller. VerificaBoletim depends on that: it reads a row right
    // after the call that refuses an empty result.
    ui::MessageDlg(mensagem, tipo == Erro ? ui::mtError : ui::mtWarning, ui::mbOK);
    rtl::Abort();
}

// Runs before each post of the item. Returning lets the post go on, and an exception stops it.
// Values already written to the record by the earlier steps are not undone here when a later step
// refuses.
void TNota_Entrada_Itens::Q_Item_EntradaBeforePost(db::Dataset& d)
{
    // Cleared first, so that a mark-only post does not leave its flag set for the next full one.
    m_marcaPostada = false;
    // The default "C" is set ahead of the two early returns below, so records that skip the checks
    // get it too.
    db::Field& utilizacao = d.FieldByName(u"UTILIZACAO"_s);
    if (utilizacao.AsString().isEmpty())
        utilizacao.SetAsString(u"C"_s);
    // A change of the mark alone, or a post made during selection, skips the checks and the
    // derived values; m_marcaPostada records that this happened.
    if (SoMarcaAlterada(d) || Editor.vSelecao) {
        m_marcaPostada = true;
        return;
    }
    // Without a material the post goes on unchecked rather than being refused, since the steps
    // below look things up by the material.
    if (Item("CODIGO_MATERIAL").IsNull())
        return;

    VerificaQuantidadeEstoque();
    // The CFOP, deferral and tax situation checks apply just to invoices whose CODIGO_PAIS is 55;
    // the other items go straight on.
    if (Nota("CODIGO_PAIS").AsFloat() == 55)
        VerificaCodigoPais();
    if (!m_item->validaSomaParcelaCIAPBem())
        rtl::Abort();
    // The import tab is called up without an edit before the message and with the UF edit after
    // it, once the modal dialog has closed. validaDadosImportacao follows the same pattern.
    if (Item("UF_DESEMBARACO").AsString() == u"EX") {
        if (EmBatch())
            throw std::runtime_error(MensagemImportacaoMultiCTe);
        TItem_Importacao& aba = *m_item->Importacao;
        aba.MostraCampo(nullptr, false);
        ui::MessageDlg(u"UF do desembaraço deve ser diferente de EX!"_s, ui::mtWarning, ui::mbOK);
        aba.MostraCampo(aba.DBEdit66, false);
        rtl::Abort();
    }
    // The average unit cost follows the values typed, and the situations'
    // meanings are applied with no base or value recomputed on request.
    if (!m_item->MainTable)
        m_item->MainTable = &Editor.Q_Item_Entrada;
    // Has to come before the test for a negative VALOR_UNITARIO further down, which judges the
    // recalculated cost and not the one the record arrived with.
    m_item->Valor_Unitario();
    m_item->VerificaSituacao({});
    // The distribution is checked when the category asks for a cost object per item or when the
    // item is applied directly. A mismatch that merely warns returns true and does not enter this
    // branch.
    if ((Categoria("OBJETO_CUSTO_ITEM_NOTA_ENTRADA").toInt() == 1 ||
         Item("APLICACAO_DIRETA").AsInteger() == 1) &&
        !Verifica_RateioItem()) {
        // Puts the dataset back into an editing state if it has left it, so the user can go on
        // correcting the item after the abort.
        if (!(d.State() == db::DataSetState::Edit || d.State() == db::DataSetState::Insert))
            d.Edit();
        rtl::Abort();
    }
    AtualizaAgregado();
    // ExisteCategoria comes first so that IMPORTACAO is read just for a category that exists.
    if (ExisteCategoria() && Categoria("IMPORTACAO").toInt() == 1)
        validaDadosImportacao();
    // The test is strict: a unit cost of zero passes. Although shown as a warning, this stops the
    // post.
    if (Item("VALOR_UNITARIO").AsFloat() < 0)
        Falha(u"O Custo Médio Unitário não pode ficar negativo!  Por favor, verifique se o o valor de "
              u"desconto do "
              "item não está maior que o Total de Produtos/Serviços!"_s,
              Alerta);
    // Settles the converted quantity, the CIAP base and the ICMS ST values. VerificaCiap and
    // AtualizaOperacaoStDief read some of them, so they must stay after it.
    BeforePostItemEntrada();
    // Sets Editor.quebraPeso for this item, which VerificaQuantidadeCaixa reads three steps later.
    VerificaBoletim();
    VerificaCiap();
    VerificaObsLivros();
    VerificaQuantidadeCaixa();
    const QString almoxarifado =
        ValidaAlmoxarifado(Item("CODIGO_ALMOXARIFADO").AsFloat(), Nota("CODIGO_EMPRESA").AsFloat(),
                           Item("CODIGO_MATERIAL").AsFloat());
    // An empty name is the sign of refusal. The reason has already been shown by
    // ValidaAlmoxarifado, so no second message is needed.
    if (almoxarifado.isEmpty())
        rtl::Abort();
    Item("NOME_ALMOXARIFADO").SetAsString(almoxarifado);
    VerificaIntermediadorENotaRemessa();
    // Works on the sum of the ICMS ST amounts, so it must follow BeforePostItemEntrada, which may
    // reset VALOR_ICMS_ST to zero.
    AtualizaOperacaoStDief();
    VerificaSituacaoEDifal();
    // The assets are updated or generated once every check has passed, so a
    // refused post leaves no asset behind and its retry generates them once.
    m_item->PatrimonioAntesDeGravar(d);
}

void TNota_Entrada_Itens::VerificaQuantidadeEstoque()
{
    // Any quantity above zero passes at once; the exemptions below matter just for zero or
    // negative ones.
    if (Item("QUANTIDADE_UND").AsFloat() > 0)
        return;
    // With all three editor settings at zero nothing depends on the quantity here, and the item
    // may be posted without one. A single setting other than zero keeps the rule in force.
    if (Editor.Estoque == 0 && Editor.obriga_ordem_compra == 0 && Editor.Fcontrato_despesa == 0)
        return;
    // Complementary and ICMS transfer categories may carry items without a quantity.
    if (Categoria("NOTA_COMPLEMENTO").toInt() != 0 || Categoria("NOTA_TRANSFERENCIA_ICMS").toInt() != 0)
        return;
    if (EmBatch())
        throw std::runtime_error(MensagemImportacaoMultiCTe);
    ui::MessageDlg(
        u"Quantidade de estoque deve ser maior que ZERO!\rVerifique a quantidade de compra ou o fator de "
        "conversão(Cadastro do Material) da unidade de medida informada!"_s,
        ui::mtError, ui::mbOK);
    // Focus is set after the dialog has closed and before the abort, since nothing below the abort
    // runs.
    focaSeVisivel(m_item->DBEdit13);
    rtl::Abort();
}

void TNota_Entrada_Itens::VerificaCodigoPais()
{
    const double cfop = Item("CODIGO_NATUREZA_OPERACAO").AsFloat();
    // The check of the CFOP itself is left out in a batch; the deferral and situation checks below
    // still run there.
    if (!EmBatch() && !ValidaCfopEntrada(cfop))
        rtl::Abort();
    const double diferido = Item("ICMS_DIFERIDO").AsFloat();
    // Does not return on either path, so the two range tests below can call it as plain
    // statements.
    const auto diferimento = [this](const QString& texto) {
        if (EmBatch())
            throw std::runtime_error(MensagemImportacaoMultiCTe);
        ui::MessageBox(texto, u"Atenção"_s, ui::MB_ICONERROR);
        rtl::Abort();
    };
    // Both limits are allowed: 0 and 100 pass, 100.5 and -1 are refused.
    if (diferido > 100)
        diferimento(
            u"Atenção! O Porcentagem de ICMS Diferido não pode ser maior 100%. Por favor verifique!"_s);
    if (diferido < 0)
        diferimento(
            u"Atenção! O Porcentagem de ICMS Diferido não pode ser Menor que 0(zero)%. Por favor verifique!"_s);
    // The checks are chained with &&, so the first one that fails keeps the rest from running.
    // Their order decides which problem is reported first when an item has several.
    const bool valido =
        ValidaBaseCreditoCfop(nullptr, cfop, Item("CODIGO_BASE_CREDITO").AsFloat()) &&
        ValidaTipoCreditoCfop(nullptr, cfop, Item("CODIGO_TIPO_CREDITO").AsFloat()) &&
        ValidaSituacaoICMS(Item("CODIGO_SITUACAO_TRIBUTARIA").AsString(), true, m_item->DBEdit4,
                           Editor.NFE_transferenciaICMS, m_valorIcms, nullptr,
                           Nota("SEQUENCIAL_CATEGORIA_ENTRADA").AsString(),
                           Categoria("POSSUI_REGIME_ESPECIAL").toFloat()) &&
        ValidaSituacaoIPI(Item("SITUACAO_TRIBUTARIA_IPI").AsString(), true, m_item->DBEdit5, m_valorIpi,
                          nullptr) &&
        ValidaSituacaoPisCofins(Item("SITUACAO_TRIBUTARIA_PIS").AsString(), true, m_item->DBEdit53,
                                m_valorPis, m_item->DBEdit54, m_valorCofins, nullptr, nullptr) &&
        ValidaPisCofinsPessoaFisica(Item("SITUACAO_TRIBUTARIA_PIS").AsString(),
                                    Nota("CODIGO_FORNECEDOR").AsFloat());
    if (!valido)
        rtl::Abort();
}

void TNota_Entrada_Itens::AtualizaAgregado()
{
    // Removing the aggregate's code also empties its description and id, so the record does not
    // keep pointing at the asset chosen before.
    if (Item("CODIGO_AGREGADO").IsNull()) {
        Item("DESC_AGREGADO").SetAsString(QString());
        Item("ID_AGREGADO").Clear();
        return;
    }
    db::Query bem(&Banco());
    bem.SQL.SetText(u"SELECT ID_BEM, DESCRICAO FROM KORDA_FIS.BEM WHERE CODIGO_BEM = :CODIGO_BEM"_s);
    bem.ParamByName(u"CODIGO_BEM"_s).SetValue(Item("CODIGO_AGREGADO").Value());
    bem.Open();
    if (bem.IsEmpty())
        return;
    Item("DESC_AGREGADO").SetValue(bem.FieldByName(u"DESCRICAO"_s).Value());
    Item("ID_AGREGADO").SetValue(bem.FieldByName(u"ID_BEM"_s).Value());
}

void TNota_Entrada_Itens::VerificaBoletim()
{
    // Reset before the early return, so the value of an item posted earlier does not excuse this
    // one in VerificaQuantidadeCaixa.
    Editor.quebraPeso = 0;
    if (Editor.solicita_boletim_ocorrencia != 1)
        return;
    db::Query q(&Banco());
    // The report lists products, so the item's material is reached through PRODUTO. The return
    // reason is left-joined with NVL: a report without a reason still yields a row with 0, and an
    // empty result means that no report of this invoice holds the material.
    q.SQL.SetText(u"SELECT NVL(MD.QUEBRA_PESO, 0) QUEBRA_PESO\n"
                  "  FROM KORDA_VEN.BOLETIM_OCORRENCIA_DEV B\n"
                  "  JOIN KORDA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BI ON BI.ID_BOLETIM_OCORRENCIA_DEV = "
                  "B.ID_BOLETIM_OCORRENCIA_DEV\n"
                  "  JOIN KORDA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = BI.SEQUENCIAL_PRODUTO\n"
                  "  LEFT JOIN KORDA_VEN.MOTIVO_DEVOLUCAO_VENDA MD\n"
                  "    ON MD.CODIGO_MOTIVO_DEVOLUCAO_VENDA = B.CODIGO_MOTIVO_DEVOLUCAO_VENDA\n"
                  " WHERE B.SEQUENCIAL_NOTA_ENTRADA = :NOTA AND P.CODIGO_MATERIAL = :MATERIAL"_s);
    q.ParamByName(u"NOTA"_s).SetValue(Nota("SEQUENCIAL_NOTA_ENTRADA").Value());
    q.ParamByName(u"MATERIAL"_s).SetValue(Item("CODIGO_MATERIAL").Value());
    q.Open();
    if (q.IsEmpty())
        Falha(u"O Material deverá pertencer ao Boletim de Ocorrência selecionado! "_s, Erro);
    Editor.quebraPeso = int(q.FieldByName(u"QUEBRA_PESO"_s).AsInteger());
}

void TNota_Entrada_Itens::VerificaCiap()
{
    // An item that generates no CIAP keeps no original value, even if one was typed.
    if (Item("GERAR_CIAP_BEM").AsInteger() != 1) {
        Item("VALOR_ORIGINAL_CIAP_BEM").SetAsFloat(0);
        return;
    }
    // Without asset control the original value is left as it was typed and is not compared with
    // anything.
    if (m_item->controle_patrimonial != 1)
        return;
    const QString operacao = m_item->vOperacaoControlePatrimonial;
    // Operations that begin with A or R take the base value as the original one, overwriting what
    // was typed. The base was settled in BeforePostItemEntrada.
    if (operacao.startsWith(u'A') || operacao.startsWith(u'R')) {
        Item("VALOR_ORIGINAL_CIAP_BEM").SetValue(Item("VALOR_BASE_CIAP_BEM").Value());
        return;
    }
    // T is compared as a whole word, unlike the prefixes above, and it is the one operation for
    // which the user must supply the original value.
    if (operacao != u"T")
        return;
    if (Item("VALOR_ORIGINAL_CIAP_BEM").AsFloat() == 0)
        Falha(u"Por Favor Informe o Valor Original do CIAP!"_s, Erro);
    // Fewer than 48 instalments require an original value above the base. With 36 instalments and
    // a base of 1000, an original of 1000 is refused and 1500 passes; with 48 the two are not
    // compared.
    if (Item("NUMERO_PARCELA_CIAP_BEM").AsFloat() < 48 &&
        Item("VALOR_BASE_CIAP_BEM").AsFloat() >= Item("VALOR_ORIGINAL_CIAP_BEM").AsFloat()) {
        if (EmBatch())
            throw std::runtime_error(MensagemImportacaoMultiCTe);
        ui::MessageDlg(
            u"O Valor Original do CIAP tem que ser maior que o Valor Base do Ciap, pois a Quantidade de "
            "Parcelas é menor que 48. Por Favor Verifique!"_s,
            ui::mtError, ui::mbOK);
        // Clears the rejected value, so a retry without typing a new one stops at the zero test
        // above.
        Item("VALOR_ORIGINAL_CIAP_BEM").SetAsFloat(0);
        rtl::Abort();
    }
}

void TNota_Entrada_Itens::VerificaObsLivros()
{
    if (Item("IMPRIME_OBS_LIVROS").AsInteger() != 1)
        return;
    // The first gap ends the loop, and its message speaks for all five fields. A typed zero counts
    // as filled, since its text is not empty.
    for (const char* campo :
         {"IMPRIME_OBS_CST_ICMS_NOTA", "IMPRIME_OBS_ALIQUOTA_ICMS", "IMPRIME_OBS_ALIQUOTA_REDUCAO",
          "IMPRIME_OBS_BASE_CALCULO_ICMS", "IMPRIME_OBS_VALOR_ICMS"})
        if (Item(campo).IsNull() || Item(campo).AsString().isEmpty()) {
            ui::MessageDlg(
                u"Após marcar a opção \"Imprime na OBS. dos Livros\" é obrigatório preencher os campos "
                "referente ao ICMS da nota do fornecedor!"_s,
                ui::mtError, ui::mbOK);
            rtl::Abort();
        }
}

void TNota_Entrada_Itens::VerificaQuantidadeCaixa()
{
    // A reason of weight loss, found earlier by VerificaBoletim, excuses the item from a box
    // count, as does an editor that does not use box counts.
    if (Editor.quebraPeso != 0 || Editor.utilizaQuantidadeCaixa != 1)
        return;
    // With this setting the count is demanded just when the invoice's occurrence report leads to
    // an order item that ReabreItemPedidoBO selects; otherwise zero is accepted.
    if (Editor.vInformarQtdeAuxMovEstoque == 1) {
        if (!ReabreItemPedidoBO())
            return;
    }
    if (Item("QUANTIDADE_CAIXA").AsFloat() > 0)
        return;
    // The longer text names the way out that exists when an occurrence report is in use: a return
    // reason set up as weight loss.
    ui::MessageDlg(
        Editor.solicita_boletim_ocorrencia == 1
            ? u"Não é permitido informar \"Quantidade Caixas / Peças\" igual a zero se o Motivo da "
              "Devolução informado neste Item do B.O. não estiver configurado como Quebra de Peso! "_s
            : u"A quantidade de \"Quantidade Caixas / Peças\" deve ser maior que zero!"_s,
        ui::mtError, ui::mbOK);
    rtl::Abort();
}

void TNota_Entrada_Itens::VerificaIntermediadorENotaRemessa()
{
    // The type choice lists 1 (own account), 2 (on behalf) and 3 (to order):
    // its second and third entries name an intermediary.
    const int intermediador = int(Item("IMPORT_TIPO_INTERMEDIADOR").AsInteger()) - 1;
    // Types 2 and 3 arrive here as 1 and 2 and need the entity's id; type 1 gives 0 and passes
    // without it.
    if ((intermediador == 1 || intermediador == 2) && Item("IMPORT_ID_ENTIDADE_INTER").IsNull()) {
        ui::MessageDlg(
            u"Campo Intermediador não informado.(Aba Importação / Intermediador) \rPor favor, verifique!"_s,
            ui::mtWarning, ui::mbOK);
        focaSeVisivel(m_item->Importacao->DBIntermediador);
        rtl::Abort();
    }
    // When the category does not track returns against a shipping invoice, any link left in the
    // record is removed before it is saved.
    if (Editor.vRealizaApontamentoRetornoNotaRemessa != 1) {
        Item("SEQUENCIAL_NOTA_SAIDA").Clear();
        return;
    }
    if (Item("SEQUENCIAL_NOTA_SAIDA").AsFloat() == 0) {
        ui::MessageDlg(
            u"Operação não permitida! A Categoria Nota Entrada está configurada para Realizar apontamento "
            "de Retorno por Nota de Remessa, portanto, torna-se obrigatório o preenchimento da Nota "
            "Remessa!"_s,
            ui::mtError, ui::mbOK);
        // The form's quantity part can be null, so it is tested before its edit is given the
        // focus.
        if (m_item->Quantidade)
            FocaCampo(m_item->Quantidade->edtNotaRemessa);
        rtl::Abort();
    }
}

void TNota_Entrada_Itens::AtualizaOperacaoStDief()
{
    // Null and zero count as the same, so a field going from null to 0 is not taken for a change.
    const auto zeroParaNulo = [](const rtl::Variant& v) { return v.isNull() ? 0.0 : v.toFloat(); };
    db::Field& natureza = Item("CODIGO_NATUREZA_OPERACAO");
    db::Field& dief = Item("OPERACAO_ST_DIEF");
    // The operation is looked up again when the nature changed and the operation did not. If the
    // nature goes from 1 to 2 while the operation stays 5, the 5 is replaced; if the operation was
    // changed to 7 in the same edit, the 7 is kept.
    if (zeroParaNulo(natureza.OldValue()) == zeroParaNulo(natureza.Value()) ||
        zeroParaNulo(dief.OldValue()) != zeroParaNulo(dief.Value()))
        return;
    // The credited and the retained ICMS ST are added, so an amount in either field reaches the
    // lookup.
    dief.SetValue(
        BuscaOperacaoStDief(u"'DE','FE'"_s, natureza.AsFloat(),
                            Item("VALOR_ICMS_ST").AsFloat() + Item("VALOR_ICMS_ST_RETIDO").AsFloat()));
}

void TNota_Entrada_Itens::VerificaSituacaoEDifal()
{
    const QString cst = Item("CODIGO_SITUACAO_TRIBUTARIA").AsString();
    // An empty situation code skips the lookup, but the rate differential check at the end still
    // applies.
    if (!cst.isEmpty()) {
        db::Query st(&Banco());
        st.SQL.SetText(
            u"SELECT NVL(CODIGO_TIPO_REDUCAO, 0) CODIGO_TIPO_REDUCAO FROM KORDA_FIS.SITUACAO_TRIBUTARIA\n"
            " WHERE CODIGO_SITUACAO_TRIBUTARIA = :CST"_s);
        st.ParamByName(u"CST"_s).SetAsString(cst);
        st.Open();
        if (st.IsEmpty())
            Falha(u"Código Situação Tributária ICMS inválido!"_s, Erro);
        // A situation with a reduction type above zero needs a reduction rate other than zero; a
        // null type is read as 0 and asks for nothing.
        if (st.FieldByName(u"CODIGO_TIPO_REDUCAO"_s).AsFloat() > 0 && Item("REDUCAO_ICMS").AsFloat() == 0) {
            if (EmBatch())
                throw std::runtime_error(MensagemImportacaoMultiCTe);
            ui::MessageDlg(
                u"Atenção! Para CST de ICMS que utilize Redução da Base de Cálculo, é necessário informar a "
                "Aliquota de Redução."_s,
                ui::mtError, ui::mbOK);
            focaSeVisivel(m_item->DBEdit16);
            rtl::Abort();
        }
    }
    // With form D, a differential of 6 and an internal rate of 0 are refused, while an internal
    // rate of 18 passes. Without a differential the internal rate may stay empty.
    if (Nota("FORMA_CALCULO_DIFAL").AsString() == u"D" && Item("DIFERENCIAL_ALIQUOTA").AsFloat() > 0 &&
        Item("ALIQUOTA_ICMS_INTERNO").AsFloat() <= 0)
        Falha(u"Atenção! Para Forma de Base Calculo Dupla é necessário Informar a Aliquota Interna referente "
              u"ao "
              "Diferencial de Alíquota."_s,
              Erro);
}

// Fills the fields derived from what the user typed and checks the lot total and the ICMS ST
// values. The order matters: the brand's id is found before the model's, and the CIAP base is
// settled before VerificaCiap runs.
void TNota_Entrada_Itens::BeforePostItemEntrada()
{
    db::Dataset& d = Editor.Q_Item_Entrada;
    const rtl::Variant convertida =
        ValorSQL(Banco(),
                 u"SELECT KORDA_MAT.PKG_CONTA_CORRENTE_ESTOQUE.QUANTIDADE_CONVERTIDA(:MATERIAL, :QUANTIDADE, "
                 ":UNIDADE) FROM DUAL"_s,
                 {{u"MATERIAL"_s, Item("CODIGO_MATERIAL").Value()},
                  {u"QUANTIDADE"_s, Item("QUANTIDADE_UND").Value()},
                  {u"UNIDADE"_s, Item("UNIDADE_ENTRADA").Value()}});
    // The database's conversion wins when it gives a positive quantity; otherwise the quantity
    // already converted in QUANTIDADE_CONVERSAO is used.
    if (convertida.toFloat() > 0)
        Item("QUANTIDADE").SetValue(convertida);
    else
        Item("QUANTIDADE").SetValue(Item("QUANTIDADE_CONVERSAO").Value());

    // The lot total is compared when an existing item is edited, not on an insert nor while
    // ClickAdiciona is set.
    if (Item("UTILIZA_LOTE_VALIDADE").AsString() == u"S" && d.State() == db::DataSetState::Edit &&
        !m_item->ClickAdiciona) {
        db::Query& lote = m_item->Q_TotalLote;
        // Closed first so that it reads the lots again with this item's key, whatever an earlier
        // use left open.
        lote.Close();
        if (!lote.GetDatabase())
            lote.SetDatabase(&Banco());
        lote.ParamByName(u"SEQUENCIAL_ITEM_ENTRADA"_s).SetValue(Item("SEQUENCIAL_ITEM_ENTRADA").Value());
        lote.Open();
        const bool diverge = lote.FieldByName(u"QUANTIDADE"_s).AsFloat() != Item("QUANTIDADE_UND").AsFloat();
        // The comparison has been taken by now, so the query is closed before the branches and
        // does not stay open when the post is aborted.
        lote.Close();
        // Inside a Deruv UVa batch the rules go on: the batch's log reports the item.
        if (diverge && EmBatch()) {
            // The log callback is optional; without one the batch carries on with no entry for
            // this item.
            if (LogImportacaoMultiCTe)
                LogImportacaoMultiCTe(QString::fromUtf8(MensagemImportacaoMultiCTe));
        } else if (diverge) {
            ui::MessageDlg(u"Quantidade da Nota divergente da Quantidade do Lote!"_s, ui::mtError, ui::mbOK);
            if (d.State() != db::DataSetState::Edit && d.State() != db::DataSetState::Insert)
                d.Edit();
            rtl::Abort();
        }
    }

    if (!Item("CODIGO_MARCA_BEM").IsNull())
        Item("ID_MARCA_BEM")
            .SetValue(ValorSQL(Banco(),
                               u"SELECT ID_MARCA_BEM FROM KORDA_FIS.MARCA_BEM WHERE CODIGO_MARCA_BEM = "
                               ":CODIGO"_s,
                               {{u"CODIGO"_s, Item("CODIGO_MARCA_BEM").Value()}}));
    // A model code is searched within its brand, using the ID_MARCA_BEM set just above. Swapping
    // the two lookups would search under the brand the record had before.
    if (!Item("CODIGO_MODELO_BEM").IsNull())
        Item("ID_MODELO_BEM")
            .SetValue(ValorSQL(Banco(),
                               u"SELECT ID_MODELO_BEM FROM KORDA_FIS.MODELO_BEM\n"
                               " WHERE CODIGO_MODELO_BEM = :CODIGO AND ID_MARCA_BEM = :MARCA"_s,
                               {{u"CODIGO"_s, Item("CODIGO_MODELO_BEM").Value()},
                                {u"MARCA"_s, Item("ID_MARCA_BEM").Value()}}));
    if (m_item->controle_patrimonial == 1) {
        // The asset code is typed or looked up once only.
        const bool semBem = Item("CODIGO_BEM").IsNull() || Item("CODIGO_BEM").AsString().isEmpty();
        // The edit and its search button are switched together, so a code already present can be
        // changed through neither. Both are tested for null first.
        if (ui::DataEdit* codigo = m_item->DBEdit29) {
            codigo->setEnabled(semBem);
            ui::setControlColor(codigo, semBem ? ui::clWindow : ui::clMenu);
        }
        if (auto* busca = m_item->findChild<QToolButton*>(u"SpeedButton8"_s))
            busca->setEnabled(semBem);
        // The category's depreciation setting replaces the one in the item at each post.
        if (!Item("ID_CATEGORIA_BEM").IsNull())
            Item("CALCULAR_DEPRECIACAO")
                .SetValue(ValorSQL(Banco(),
                                   u"SELECT CALCULAR_DEPRECIACAO FROM KORDA_FIS.CATEGORIA "
                                   "WHERE ID_CATEGORIA = :CATEGORIA"_s,
                                   {{u"CATEGORIA"_s, Item("ID_CATEGORIA_BEM").Value()}}));
        // Without CIAP the base goes to zero here, and VerificaCiap later does the same with the
        // original value.
        if (Item("GERAR_CIAP_BEM").AsInteger() == 0)
            Item("VALOR_BASE_CIAP_BEM").SetAsFloat(0);
    }

    // Reimbursement categories skip the whole ICMS ST step, including the fields it would reset.
    if (Categoria("RESSARCIMENTO_ST").toInt() == 0)
        VerificaIcmsSt();

    // COFINS has no situation of its own: it takes the one of PIS, which is why the checks ask for
    // the PIS code alone.
    Item("SITUACAO_TRIBUTARIA_COFINS").SetValue(Item("SITUACAO_TRIBUTARIA_PIS").Value());
    Item("ALIQUOTA_PIS").SetValue(Item("ALIQUOTA_PERCENTUAL_PIS").Value());
    Item("ALIQUOTA_COFINS").SetValue(Item("ALIQUOTA_PERCENTUAL_COFINS").Value());
    // The COFINS base follows the PIS base unless the invoice carries a highlighted ICMS value;
    // then the item's own COFINS base is kept.
    if (Item("VALOR_ICMS_DESTACADO_NFE").AsFloat() == 0)
        Item("BASE_CALCULO_COFINS").SetValue(Item("BASE_CALCULO_PIS").Value());
}

// The ICMS situation decides between two sets of fields. With tax substitution the credited values
// are required and the retained format, base and rates are cleared; without it the credited base
// and rates are cleared and the retained values are checked against their format.
void TNota_Entrada_Itens::VerificaIcmsSt()
{
    const auto falta = [](const db::Field& f) { return f.IsNull() || f.AsFloat() == 0; };
    // Every refusal is shown with the form on its ICMS ST page, the edit at fault to hand.
    const auto erro = [this](const QString& texto, QWidget* edit) {
        ui::MessageDlg(texto, ui::mtError, ui::mbOK);
        // The page must change before the focus is given, because focaSeVisivel ignores an edit
        // that is not visible on the current page.
        m_item->PageControl2->setActivePage(u"TSICMSST"_s);
        focaSeVisivel(edit);
        rtl::Abort();
    };
    const rtl::Variant substituicao =
        ValorSQL(Banco(),
                 u"SELECT SUBSTITUICAO_TRIBUTARIA FROM KORDA_FIS.SITUACAO_TRIBUTARIA\n"
                 " WHERE CODIGO_SITUACAO_TRIBUTARIA = :CST"_s,
                 {{u"CST"_s, Item("CODIGO_SITUACAO_TRIBUTARIA").Value()}});
    if (substituicao.toInt() == 1) {
        if (falta(Item("BASE_CALCULO_ICMS_ST")))
            erro(u"Informe Base Calculo ICMS ST "_s, m_item->DbEdtBaseAproveitamentoICMSST);
        if (falta(Item("ALIQUOTA_ICMS_ST")))
            erro(u"Informe Aliquota ICMS ST "_s, m_item->DbEdtAliquotaAproveitamentoICMSST);
        if (falta(Item("VALOR_ICMS_ST")))
            erro(u"Informe Valor ICMS ST "_s, m_item->DbEdtValorAproveitamentoICMSST);
        // Runs after the three required values are confirmed, so a refused post leaves the
        // retained fields as they were.
        Item("FORMATO_ICMS_ST_RETIDO").Clear();
        for (const char* campo :
             {"BASE_CALCULO_ICMS_ST_RETIDO", "ALIQUOTA_ICMS_ST_RETIDO", "ALIQUOTA_RED_ICMS_ST_RETIDO"})
            Item(campo).SetAsFloat(0);
        return;
    }
    // VALOR_ICMS_ST is left out of this reset because it may still hold an amount under format 1.
    for (const char* campo : {"BASE_CALCULO_ICMS_ST", "ALIQUOTA_ICMS_ST", "ALIQUOTA_REDUCAO_ICMS_ST"})
        Item(campo).SetAsFloat(0);
    const int formato = Item("FORMATO_ICMS_ST_RETIDO").AsInteger();
    // Format 2 works with the retained values, so the plain amount is forced to zero; a null one
    // becomes zero for any format.
    if (Item("VALOR_ICMS_ST").IsNull() || formato == 2)
        Item("VALOR_ICMS_ST").SetAsFloat(0);
    // An amount of 50 with no format is refused, and with format 1 it passes. Under format 2 it is
    // already zero by now.
    if (Item("VALOR_ICMS_ST").AsFloat() > 0 && formato != 1 && formato != 2)
        erro(
            u"Quando ICMS ST Sem Aproveitamento de Crédito e for informado o valor de ICMS ST, é Obrigatório "
            "Informar o Formato!"_s,
            m_item->DBLCBFormatoICMSST);
    // Format 2 needs its base and rate as well, while format 1 goes on with the retained value
    // alone, tested next.
    if (formato == 2 &&
        (falta(Item("BASE_CALCULO_ICMS_ST_RETIDO")) || falta(Item("ALIQUOTA_ICMS_ST_RETIDO"))))
        erro(u"Quando ICMS ST Sem Aproveitamento de Crédito e Formato ICMS/ST Apurado no Momento da Entrada "
             u"no "
             "Estabecimento, é Obrigatório Informar Base de Calculo, Aliquota e Valor!"_s,
             m_item->DBLCBFormatoICMSST);
    if ((formato == 1 || formato == 2) && falta(Item("VALOR_ICMS_ST_RETIDO")))
        erro(u"Quando ICMS ST Sem Aproveitamento de Crédito e for informado o Formato, é Obrigatório "
             u"Informar o "
             "valor de ICMS ST!"_s,
             m_item->DBLCBFormatoICMSST);
}

bool TNota_Entrada_Itens::ReabreItemPedidoBO()
{
    Q_ItemPedidoBO.Close();
    // The text is set on the first call and reused afterwards; later calls just bind the invoice
    // again and reopen.
    if (Q_ItemPedidoBO.SQL.Text().isEmpty())
        Q_ItemPedidoBO.SQL.SetText(
            u"SELECT BI.ID_BOLETIM_OCORRENCIA_DEV_ITEM\n"
            "  FROM KORDA_VEN.BOLETIM_OCORRENCIA_DEV B\n"
            "  JOIN KORDA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BI ON BI.ID_BOLETIM_OCORRENCIA_DEV = "
            "B.ID_BOLETIM_OCORRENCIA_DEV\n"
            "  JOIN KORDA_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO\n"
            "                               AND IP.SEQUENCIAL_PRODUTO = BI.SEQUENCIAL_PRODUTO\n"
            " WHERE B.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND IP.MODO_EMBARQUE = 'L'"_s);
    Q_ItemPedidoBO.SetDatabase(&Banco());
    Q_ItemPedidoBO.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s)
        .SetValue(Nota("SEQUENCIAL_NOTA_ENTRADA").Value());
    Q_ItemPedidoBO.Open();
    // The query covers the whole invoice, not the current material: one order item with shipping
    // mode L is enough for true. It stays open after the return.
    return !Q_ItemPedidoBO.IsEmpty();
}

// Compares the item's value with the sum of its cost distribution. False stops the post; true lets
// it go on, even where a mismatch has been shown as a warning.
bool TNota_Entrada_Itens::Verifica_RateioItem()
{
    const QString mascara = u"##,###,###,##0.00"_s;
    db::Query rateio(&Banco());
    rateio.SQL.SetText(SQLRateioItem());
    // The distribution open in the item form keeps the key it was read with,
    // which a material or stock room typed since then does not move.
    db::Query& distribuicao = m_item->Q_Objeto_Custo_Empenho;
    const bool aberta = distribuicao.Active();
    // The three keys come from the same source, either all from the open distribution or all from
    // the item. Mixing them could add up a distribution other than the one on screen.
    rateio.ParamByName(u"MATERIAL"_s)
        .SetValue(aberta ? distribuicao.ParamByName(u"MATERIAL"_s).Value() : Item("CODIGO_MATERIAL").Value());
    rateio.ParamByName(u"ALMOXARIFADO"_s)
        .SetValue(aberta ? distribuicao.ParamByName(u"ALMOXARIFADO"_s).Value()
                         : Item("CODIGO_ALMOXARIFADO").Value());
    rateio.ParamByName(u"NOTA"_s).SetValue(
        aberta ? distribuicao.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).Value()
               : Item("SEQUENCIAL_NOTA_ENTRADA").Value());
    rateio.Open();
    const double soma = rateio.FieldByName(u"VALOR"_s).AsFloat();
    const double quantidadeOs = rateio.FieldByName(u"QUANTIDADE"_s).AsFloat();
    // Amounts are compared as text with two decimals, so a rounding remainder does not count:
    // 100.001 and 100 give the same text.
    const QString somaTexto = rtl::FormatFloat(mascara, soma);

    // An item without merchandise value is never stopped here; it warns if the open distribution
    // still has rows.
    if (Item("VALOR_MERCADORIA").AsFloat() == 0) {
        if (aberta && !distribuicao.IsEmpty())
            ui::MessageDlg(u"O total do rateio custo ( " % somaTexto %
                               u" ) não confere com o \nvalor da nota ( 0,00 ) !",
                           ui::mtWarning, ui::mbOK);
        return true;
    }
    double valor = Item("VALOR_TOTAL").AsFloat();
    // The item's share of the discount is taken off just when the header has a discount and a
    // positive total of products and services.
    if (!(Nota("DESCONTOS").AsFloat() <= 0 ||
          Nota("TOTAL_PRODUTOS").AsFloat() + Nota("VALOR_SERVICO").AsFloat() <= 0))
        valor -= Item("DESCONTO_NOTA").AsFloat();
    valor += Item("VALOR_FRETE").AsFloat() + Item("DESPESAS_ACESSORIAS").AsFloat();
    // Retained ST joins the value when there is no credited ST. A total of 1000, discount 50,
    // freight 30, expenses 20 and retained ST 40 give 1000 - 50 + 30 + 20 + 40 = 1040.
    if (Item("VALOR_ICMS_ST").AsFloat() <= 0)
        valor += Item("VALOR_ICMS_ST_RETIDO").AsFloat();
    // A zero total gives an empty text, which differs from any formatted sum, so it counts as a
    // mismatch even when the distribution adds up to zero.
    const QString valorTexto =
        Item("VALOR_TOTAL").AsFloat() != 0 ? rtl::FormatFloat(mascara, valor) : QString();
    if (somaTexto != valorTexto) {
        // While the earlier-generation mapping form is open outside an XML
        // generation, the mismatch stops the post without a word: that form
        // settles the distribution itself. Anywhere else it is a warning and
        // the post goes on.
        if (F_Nota_Entrada_DE_PARA_Produtos && F_Nota_Entrada_DE_PARA_Produtos->isVisible() &&
            !vNotaImportadaXML)
            return false;
        ui::MessageDlg(u"O total do rateio custo ( " % somaTexto %
                           u" ) não confere com o \nvalor da nota ( " % valorTexto % u" ) !",
                       ui::mtWarning, ui::mbOK);
        return true;
    }
    // Reached when the amounts agree. The service orders' quantity must then equal the item's
    // exactly, if the header requires it and the invoice is not in situation F.
    if (Item("QUANTIDADE_CONVERSAO").AsFloat() != quantidadeOs &&
        Nota("EXIGE_OS_MNT_APLICACAO_DIRETA").AsInteger() == 1 && Nota("SITUACAO").AsString() != u"F") {
        ui::MessageDlg(
            u"A quantidade ( " % numero(quantidadeOs) %
                u" ) da ordem de serviço na distribuição não confere com a \nquantidade do item ( " %
                numero(Item("QUANTIDADE_CONVERSAO").AsFloat()) % u" ) ! Por Favor verifique!",
            ui::mtError, ui::mbOK);
        return false;
    }
    return true;
}

// Returns the stock room's name when the material may enter it, or an empty string after telling
// the user why not.
QString TNota_Entrada_Itens::ValidaAlmoxarifado(double codigo_almoxarifado, double codigo_empresa,
                                                double codigo_material)
{
    db::Query q(&Banco());
    // The join to ESTOQUE demands a stock record for the material in that room, and a null ATIVO
    // counts as active. No row can mean the wrong company or a missing stock record, so the
    // message names both.
    q.SQL.SetText(u"SELECT /*PRG# 1707*/ A.NOME, NVL(E.ATIVO, 1) ATIVO\n"
                  "  FROM KORDA_MAT.V_ALMOXARIFADO A\n"
                  "  JOIN KORDA_MAT.ESTOQUE E ON E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO\n"
                  " WHERE A.CODIGO_EMPRESA = :EMPRESA AND E.CODIGO_MATERIAL = :MATERIAL\n"
                  "   AND A.CODIGO_ALMOXARIFADO = :ALMOXARIFADO"_s);
    q.ParamByName(u"EMPRESA"_s).SetAsFloat(codigo_empresa);
    q.ParamByName(u"MATERIAL"_s).SetAsFloat(codigo_material);
    q.ParamByName(u"ALMOXARIFADO"_s).SetAsFloat(codigo_almoxarifado);
    q.Open();
    if (q.IsEmpty()) {
        ui::MessageDlg(u"ATENÇÃO: O almoxarifado " % numero(codigo_almoxarifado) %
                           u" não pertence a empresa " % numero(codigo_empresa) %
                           u", ou não pertence ao material " % numero(codigo_material) %
                           u"! Por favor, verifique! ",
                       ui::mtError, ui::mbOK);
        return QString();
    }
    if (q.FieldByName(u"ATIVO"_s).AsInteger() == 0) {
        ui::MessageDlg(u"Operação não permitida! Almoxarifado " % numero(codigo_almoxarifado) %
                           u" desativado para o Material " % numero(codigo_material) %
                           u"! Verifique o cadastro de Materiais!",
                       ui::mtError, ui::mbOK);
        return QString();
    }
    return q.FieldByName(u"NOME"_s).AsString();
}

void TNota_Entrada_Itens::validaDadosImportacao()
{
    TItem_Importacao& aba = *m_item->Importacao;
    // Two degrees of missing: this one also rejects an empty text, while the next rejects null
    // alone and so accepts a zero.
    const auto vazio = [this](const char* campo) {
        const db::Field& f = Item(campo);
        return f.IsNull() || f.AsString().isEmpty();
    };
    const auto nulo = [this](const char* campo) { return Item(campo).IsNull(); };
    // The table's order is the order in which gaps are reported. The calculation base must also be
    // other than zero, whereas customs expenses and IOF may be zero as long as they are filled in.
    const struct {
        bool falta;
        QWidget* edit;
        const char* texto;
    } passos[] = {
        {nulo("TIPO_DI"), aba.cxDBRadioGroup2, "Para nota de importação é necessário informar o Tipo DI!"},
        {vazio("NUMERO_DI"), aba.DBEdtNumeroDI, "Para nota de importação é necessário informar o Número DI!"},
        {vazio("DATA_REGISTRO_DI"), aba.DBEdtDataRegistroDI,
         "Para nota de importação é necessário informar a Data Registro DI!"},
        {vazio("ID_ENTIDADE_EXPORTADOR"), aba.DBEdtExportador,
         "Código do exportador incorreto ou não informado!"},
        {vazio("UF_DESEMBARACO"), aba.DBEdit66,
         "Para nota de importação é necessário informar a UF Desembaraço!"},
        {vazio("LOCAL_DESEMBARACO"), aba.DBEdtLocalDesembaraco,
         "Para nota de importação é necessário informar o Local Desembaraço!"},
        {vazio("DATA_DESEMBARACO"), aba.DBEdtDataDesembaraco,
         "Para nota de importação é necessário informar a Data Desembaraco!"},
        {nulo("BASE_CALCULO_IMPORTACAO") || Item("BASE_CALCULO_IMPORTACAO").AsFloat() == 0,
         aba.DBEdtBaseImportacao,
         "Para nota de importação é necessário informar a base de Cálculo do Imposto de Importação!"},
        {nulo("DESPESAS_ADUANEIRAS"), aba.DBEdtDespesasAduaneiras,
         "Para nota de importação é necessário informar o valor de despesas aduaneiras!"},
        {nulo("IOF"), aba.DBEdtIOF,
         "Para nota de importação é necessário informar o imposto sobre operações financeiras (IOF)!"},
    };
    // The values' page holds the last three: their gaps are warnings.
    for (std::size_t i = 0; i < std::size(passos); ++i) {
        if (!passos[i].falta)
            continue;
        // Rows 0 to 6 belong to the general page and 7 to 9 to the values' page. A row added
        // before the seventh index moves this limit with it.
        const bool valores = i >= 7;
        aba.MostraCampo(nullptr, valores);
        ui::MessageDlg(QString::fromUtf8(passos[i].texto), valores ? ui::mtWarning : ui::mtError, ui::mbOK);
        aba.MostraCampo(passos[i].edit, valores);
        // The first gap ends the post, warnings included, so the user meets one missing field per
        // attempt.
        rtl::Abort();
    }
}
