// The spreading of the header's discount and expenses over the items, asked
// for by the header's edits, and the items' unit-cost refresh of the
// divergence check.
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Impostos.h"
#include "module/invoice_editor/U_Nota_Entrada_Itens.h"
#include "module/invoice_editor/U_Nota_Entrada_Partes.h"
#include "module/invoice_editor/U_Nota_Entrada_Rateio.h"
#include "module/invoice_editor/U_Nota_Entrada_Totais.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/Dialogs.h"

using namespace Qt::StringLiterals;
using rtl::Variant;

namespace {

TValoresRateio valores(const TNota_Entrada_Impostos& s)
{
    TValoresRateio v;
    v.Nota = s.Nota("SEQUENCIAL_NOTA_ENTRADA").AsFloat();
    v.Descontos = s.Nota("DESCONTOS").AsFloat();
    v.DespesasAcessorias = s.Nota("DESPESAS_ACESSORIAS").AsFloat();
    v.TotalProdutos = s.Nota("TOTAL_PRODUTOS").AsFloat();
    v.ValorServico = s.Nota("VALOR_SERVICO").AsFloat();
    return v;
}

} // namespace

void TNota_Entrada_Impostos::RecalculaImpostoItens()
{
    TF_Nota_Entrada_Detalhe_Novo& e = Editor;
    if (e.new_despesas_acessorias > 0 && e.new_total_produtos == 0 && Nota("VALOR_SERVICO").AsFloat() == 0) {
        ui::MessageDlg(u"Para informar despesas acessórias o campo Valor Produtos deve ser maior que zero!"_s,
                       ui::mtError, ui::mbOK);
        if (e.Totais)
            nota_entrada::Foca(e.Totais->DBEdit7);
        rtl::Abort();
    }
    if (e.new_total_produtos == e.old_total_produtos && e.new_descontos == e.old_descontos &&
        e.new_despesas_acessorias == e.old_despesas_acessorias)
        return;
    if (e.new_descontos <= 0 && e.old_descontos <= 0 && e.new_despesas_acessorias <= 0 &&
        e.old_despesas_acessorias <= 0)
        return;

    // The items themselves are counted: items whose mark was never set are
    // spread too.
    auto q = nota_entrada::Consulta(Banco(),
                                    u"SELECT MAX(NVL(TRIBUTACAO_ALTERADA_MANUAL, 0)) MAIOR, COUNT(*) ITENS\n"
                                    u"  FROM KORDA_MAT.ITEM_ENTRADA\n"
                                    u" WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"_s,
                                    {{u"SEQUENCIAL_NOTA_ENTRADA", Nota("SEQUENCIAL_NOTA_ENTRADA").Value()}});
    if (q->FieldByName(u"ITENS"_s).AsInteger() == 0)
        return;
    if (q->FieldByName(u"MAIOR"_s).AsInteger() != 1) {
        RateiaDescontoDespesaItens();
        return;
    }
    if (ui::MessageDlg(u"Existem tributações que foram alteradas manualmente, devido a essa alteração as "
                       u"tributações serão reprocessadas e as alterações manuais serão perdidas, deseja "
                       u"continuar?"_s,
                       ui::mtWarning, ui::mbYes | ui::mbNo) == ui::mrYes) {
        RateiaDescontoDespesaItens();
        return;
    }
    if (!NotaEditando())
        Editor.MainTable->Edit();
    Nota("TOTAL_PRODUTOS").SetAsFloat(e.old_total_produtos);
    Nota("DESCONTOS").SetAsFloat(e.old_descontos);
    Nota("DESPESAS_ACESSORIAS").SetAsFloat(e.old_despesas_acessorias);
    e.new_total_produtos = e.old_total_produtos;
    e.new_descontos = e.old_descontos;
    e.new_despesas_acessorias = e.old_despesas_acessorias;
}

void TNota_Entrada_Impostos::RateiaDescontoDespesaItens()
{
    RateiaDescontoDespesaNota(Banco(), valores(*this));
    ReabreItens();
    b_gera_tributacaoClick(b_gera_tributacao);
    Editor.old_total_produtos = Editor.new_total_produtos;
    Editor.old_descontos = Editor.new_descontos;
    Editor.old_despesas_acessorias = Editor.new_despesas_acessorias;
}

void TNota_Entrada_Impostos::AjustaDiferencaRateio(double desconto, double despesas, double nota)
{
    db::Database& banco = Banco();
    const bool propria = !banco.InTransaction();
    if (propria)
        banco.StartTransaction();
    try {
        AjustaDiferencaRateioNota(banco, desconto, despesas, nota, valores(*this));
        if (propria)
            banco.Commit();
    } catch (...) {
        if (propria && banco.InTransaction())
            banco.Rollback();
        throw;
    }
}

void TNota_Entrada_Impostos::ReabreItens()
{
    ReabreItens(Nota("SEQUENCIAL_NOTA_ENTRADA").Value());
}

void TNota_Entrada_Impostos::ReabreItens(const Variant& nota)
{
    db::Query& q = Editor.Q_Item_Entrada;
    q.Close();
    if (!q.GetDatabase())
        q.SetDatabase(&Banco());
    q.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetValue(nota);
    q.Open();
}

void TNota_Entrada_Impostos::atualizaDadosCustoMedioUnitario()
{
    ReabreItens();
    db::Query& itens = Editor.Q_Item_Entrada;
    if (itens.IsEmpty())
        return;
    itens.First();
    const auto situacao = [this](const QString& tabela, const QString& chave, const QString& colunas,
                                 const Variant& codigo) {
        return nota_entrada::Consulta(
            Banco(), u"SELECT "_s + colunas + u" FROM "_s + tabela + u" WHERE "_s + chave + u" = :C"_s,
            {{u"C", codigo}});
    };
    const auto valor = [&itens](const char16_t* campo) {
        return itens.FieldByName(QString::fromUtf16(campo)).Value();
    };
    bool refaz = false;
    auto ipi = situacao(u"KORDA_FIS.SITUACAO_TRIBUTARIA_IPI"_s, u"CODIGO_SITUACAO_IPI"_s,
                        u"CODIGO_TIPO_TRIBUTACAO"_s, valor(u"SITUACAO_TRIBUTARIA_IPI"));
    if (ipi->IsEmpty() || ipi->Fields(0).AsInteger() == 1) {
        refaz = true;
    } else {
        auto icms = situacao(u"KORDA_FIS.SITUACAO_TRIBUTARIA"_s, u"CODIGO_SITUACAO_TRIBUTARIA"_s,
                             u"CODIGO_TIPO_TRIBUTACAO, SUBSTITUICAO_TRIBUTARIA"_s,
                             valor(u"CODIGO_SITUACAO_TRIBUTARIA"));
        if (icms->IsEmpty() || icms->Fields(0).AsInteger() == 1 || icms->Fields(1).AsInteger() == 1) {
            refaz = true;
        } else {
            auto pis = situacao(
                u"KORDA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"_s, u"CODIGO_SITUACAO_PIS_COFINS"_s,
                u"CODIGO_TIPO_TRIBUTACAO, TRIBUTADO_ALIQUOTA_ZERO"_s, valor(u"SITUACAO_TRIBUTARIA_PIS"));
            refaz = pis->IsEmpty() || (pis->Fields(0).AsInteger() == 1 && pis->Fields(1).AsInteger() != 1);
        }
    }
    if (refaz)
        RecalculaValorUnitarioItens(Nota("SEQUENCIAL_NOTA_ENTRADA").Value());
}

void TNota_Entrada_Impostos::RecalculaValorUnitarioItens(const Variant& nota)
{
    if (!Editor.Itens || !Editor.Itens->ItemForm())
        return;
    ReabreItens(nota);
    db::Query& itens = Editor.Q_Item_Entrada;
    if (itens.IsEmpty())
        return;
    Editor.solicita_boletim_ocorrencia = 0;
    TF_Nota_Entrada_Detalhe_Item_Novo& item = *Editor.Itens->ItemForm();
    item.MainTable = &itens;
    if (Editor.Dados())
        Editor.MainTable = &Editor.Dados()->Q_Nota_Entrada;
    for (itens.First(); !itens.Eof(); itens.Next()) {
        itens.Edit();
        item.Valor_Unitario();
        itens.Post();
    }
}
