// The monophasic fuel ICMS of an item: an ad-rem value per unit charged on
// the item's quantity in the product's taxable unit, by the last two digits
// of the ICMS situation (02 own operation, 15 with retention, 53 deferred,
// 61 retained before).
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_FiscalBanco.h"
#include "platform/db/Database.h"
#include "platform/ui/DataChoice.h"

namespace {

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

double TF_Nota_Entrada_Detalhe_Item_Novo::QuantidadeUnidadeTributavel(double Material)
{
    const QString u = Item("CODIGO_UNIDADE_MEDIDA").AsString().trimmed().toUpper();
    const QString t = UnidadeTributavelProduto(ProdutoDoMaterial(Material)).trimmed().toUpper();
    const double quantidade = ItemValor("QUANTIDADE_UND");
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
    if (!ItemEditando() || !SituacaoTributariaMonofasica(situacao) ||
        Item("CODIGO_MATERIAL").AsString().trimmed().isEmpty())
        return;
    const QString s = situacao.right(2);
    ConfiguraTributacaoMonofasica(MaterialMonofasico());
    const double q = QuantidadeUnidadeTributavel(ItemValor("CODIGO_MATERIAL"));
    const bool baseLivre = Livre(chkLiberadaBaseICMS);
    const bool valorLivre = Livre(chkLiberadoICMS);
    const auto livre = [this](const char* liberacao) { return ItemValor(liberacao) != 1; };
    const auto poe = [this](const char* nome, double valor) { Item(nome).SetAsFloat(valor); };

    poe("BASE_DIFERENCIAL_ALIQUOTA", 0);
    poe("VALOR_ICMS_DESTACADO_NFE", 0);
    if (s == u"02") {
        if (baseLivre)
            poe("BASE_CALCULO_ICMS", q);
        if (valorLivre)
            poe("VALOR_ICMS_NFE", Redonda(2, ItemValor("ICMS") * ItemValor("BASE_CALCULO_ICMS")));
    } else if (s == u"15") {
        const double mistura = ItemValor("PERCENTUAL_INDICE_MISTURA");
        if (baseLivre)
            poe("BASE_CALCULO_ICMS", Redonda(4, q - q * mistura / 100));
        if (valorLivre)
            poe("VALOR_ICMS_NFE", Redonda(2, ItemValor("ICMS") * ItemValor("BASE_CALCULO_ICMS")));
        if (livre("LIBERA_QBCMONORETEN"))
            poe("QBCMONORETEN",
                Redonda(2, mistura / 100 * (ItemValor("BASE_CALCULO_ICMS") / (1 - mistura / 100))));
        if (livre("LIBERA_VICMSMONORETEN"))
            poe("VICMSMONORETEN", Redonda(2, ItemValor("ADREMICMSRETEN") * ItemValor("QBCMONORETEN")));
        const double destino = ItemValor("PERCENTUAL_DESTINO");
        const QString anp = Item("CODIGO_PRODUTO_ANP").AsString().trimmed();
        if (destino > 0 && (anp == u"420102004" || anp == u"420102005" || anp == u"420105001") &&
            livre("LIBERA_VICMSMONORETEN")) {
            // Up to 2 the share is a fraction, above it a percentage.
            const double k = destino > 2 ? 100 : 1;
            poe("VICMSMONORETEN", Redonda(2, destino / k * ItemValor("VICMSMONORETEN")));
        }
    } else if (s == u"53") {
        if (baseLivre)
            poe("BASE_CALCULO_ICMS", q);
        poe("VICMSMONOOP", Redonda(2, ItemValor("ICMS") * ItemValor("BASE_CALCULO_ICMS")));
        const double diferido = ItemValor("ICMS_DIFERIDO");
        poe("VICMSMONODIF", diferido <= 0 ? 0 : Redonda(2, ItemValor("VICMSMONOOP") * diferido / 100));
        if (valorLivre)
            poe("VALOR_ICMS_NFE", Redonda(2, ItemValor("VICMSMONOOP") - ItemValor("VICMSMONODIF")));
    } else if (s == u"61") {
        poe("BASE_CALCULO_ICMS", 0);
        poe("VALOR_ICMS_NFE", 0);
        if (livre("LIBERA_QBCMONORET"))
            poe("QBCMONORET", q);
        if (livre("LIBERA_VICMSMONORET"))
            poe("VICMSMONORET", Redonda(2, ItemValor("ADREMICMSRET") * ItemValor("QBCMONORET")));
    }
}
