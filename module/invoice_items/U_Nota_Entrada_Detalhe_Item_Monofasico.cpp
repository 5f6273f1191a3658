// The monophasic fuel ICMS of an item: an ad-rem value per unit charged on
// the item's quantity in the product's taxable unit, by the last two digits
// of the ICMS situation (02 own operation, 15 with retention, 53 deferred,
// 61 retained before).
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_FiscalBanco.h"
#include "module/invoice_items/U_CalculoImpostosItem.h"
#include "platform/db/Database.h"
#include "platform/ui/DataChoice.h"

#include <optional>

namespace {

// Resolves a material code to its product sequence number through a fresh query on each call. It
// returns 0 when no product row has that material, so the caller then looks up the taxable unit of
// product 0.
double ProdutoDoMaterial(double material)
{
    db::Query q(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
    q.SQL.SetText(
        QStringLiteral("SELECT SEQUENCIAL_PRODUTO FROM KORDA_VEN.PRODUTO WHERE CODIGO_MATERIAL = :CODIGO"));
    q.ParamByName(QStringLiteral("CODIGO")).SetAsFloat(material);
    q.Open();
    return q.IsEmpty() ? 0 : q.Fields(0).AsFloat();
}

} // namespace

// Compares the item's unit with the product's taxable unit after trimming and upper-casing both,
// so padding or case does not defeat a match. For example, 2500 KG with a taxable unit of TON
// gives 2.5, and 3 KG with G gives 3000.
double TF_Nota_Entrada_Detalhe_Item_Novo::QuantidadeUnidadeTributavel(double Material)
{
    const QString u = Item("CODIGO_UNIDADE_MEDIDA").AsString().trimmed().toUpper();
    const QString t = UnidadeTributavelProduto(ProdutoDoMaterial(Material)).trimmed().toUpper();
    const double quantidade = ItemValor("QUANTIDADE_UND");
    // The explicit unit pairs below use this floor, so a negative quantity gives 0 there.
    const double positiva = quantidade > 0 ? quantidade : 0;
    if (t == u"TON" && u == u"KG")
        return positiva / 1000;
    if (t == u"G" && u == u"KG")
        return positiva * 1000;
    if (t == u"KG" && u == u"MC")
        return positiva;
    // Equal units need no conversion: the quantity is already in the taxable unit.
    return quantidade;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::CalculaICMSMonofasico()
{
    const QString situacao = Item("CODIGO_SITUACAO_TRIBUTARIA").AsString();
    // Outside editing, for other tax situations or with a blank material, the item's fields stay
    // as they are.
    if (!ItemEditando() || !SituacaoTributariaMonofasica(situacao) ||
        Item("CODIGO_MATERIAL").AsString().trimmed().isEmpty())
        return;
    // Runs before the inputs are gathered, so any item field it changes is read with its new
    // value.
    ConfiguraTributacaoMonofasica(MaterialMonofasico());
    const auto liberado = [this](const char* liberacao) { return ItemValor(liberacao) == 1; };
    TMonofasicoEntrada e;
    // Only the last two digits choose the rule, so 061 and 61 are treated alike.
    e.Sufixo = situacao.right(2);
    e.Quantidade = QuantidadeUnidadeTributavel(ItemValor("CODIGO_MATERIAL"));
    // For these situations the ICMS field carries a value per unit, not a percentage.
    e.AdRem = ItemValor("ICMS");
    e.IndiceMistura = ItemValor("PERCENTUAL_INDICE_MISTURA");
    e.AdRemReten = ItemValor("ADREMICMSRETEN");
    e.AdRemRet = ItemValor("ADREMICMSRET");
    e.PercentualDestino = ItemValor("PERCENTUAL_DESTINO");
    e.ProdutoAnp = Item("CODIGO_PRODUTO_ANP").AsString();
    e.IcmsDiferido = ItemValor("ICMS_DIFERIDO");
    e.Base = ItemValor("BASE_CALCULO_ICMS");
    e.QbcMonoReten = ItemValor("QBCMONORETEN");
    e.QbcMonoRet = ItemValor("QBCMONORET");
    e.BaseLiberada = !Livre(chkLiberadaBaseICMS);
    e.ValorLiberado = !Livre(chkLiberadoICMS);
    e.QbcRetenLiberada = liberado("LIBERA_QBCMONORETEN");
    e.VicmsRetenLiberado = liberado("LIBERA_VICMSMONORETEN");
    e.QbcRetLiberada = liberado("LIBERA_QBCMONORET");
    e.VicmsRetLiberado = liberado("LIBERA_VICMSMONORET");
    const TMonofasicoItem r = CalculaIcmsMonofasicoItem(e);

    // An empty optional leaves the field's current value in place, while an optional holding 0
    // overwrites it.
    const auto poe = [this](const char* nome, const std::optional<double>& valor) {
        if (valor)
            Item(nome).SetAsFloat(*valor);
    };
    poe("BASE_DIFERENCIAL_ALIQUOTA", 0.0);
    poe("VALOR_ICMS_DESTACADO_NFE", 0.0);
    // This field, QBCMONORETEN and QBCMONORET are also inputs, so a later run starts from what is
    // stored here.
    poe("BASE_CALCULO_ICMS", r.Base);
    poe("VALOR_ICMS_NFE", r.ValorIcms);
    poe("QBCMONORETEN", r.QbcMonoReten);
    poe("VICMSMONORETEN", r.VicmsMonoReten);
    poe("VICMSMONOOP", r.VicmsMonoOp);
    poe("VICMSMONODIF", r.VicmsMonoDif);
    poe("QBCMONORET", r.QbcMonoRet);
    poe("VICMSMONORET", r.VicmsMonoRet);
}
