// The items of the mapping form's save: the mapping rows folded into one
// item row per material, remittance note and operation codes, then one row
// of KORDA_MAT.ITEM_ENTRADA per item row.

#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/xml_import/U_DeParaGrava.h"
#include "module/xml_import/U_DeParaMotor.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Conversions.h"
#include "platform/ui/Dialogs.h"

#include <cmath>

namespace {

// Turns the mapping rows into stored invoice items in two passes that share RxMemoryDataAux.
// AgrupaItens empties that table and fills it with one row per run of matching lines in
// RxMemoryData. GravaItens then walks it, binds each row to the parameters of this insert, lets
// one of the two tax rule methods bind the rest, and executes it. The grouping therefore has to
// come first, and NotaGravada must already hold the invoice the items belong to. A column added to
// this text needs its parameter bound in GravaItens or in both tax rule methods.
const char* const kInsereItemNota =
    "BEGIN\n"
    "  INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
    "CODIGO_MATERIAL,\n"
    "    CODIGO_ALMOXARIFADO, APLICACAO_DIRETA, CODIGO_UNIDADE_MEDIDA, UNIDADE_ENTRADA, QUANTIDADE,\n"
    "    QUANTIDADE_CONVERSAO, QUANTIDADE_UND, VALOR_UNITARIO, VALOR_UNITARIO_ITEM, VALOR_MERCADORIA,\n"
    "    VALOR_TOTAL, VALOR_DESCONTO_ITEM, DESCONTO_NOTA, DESPESAS_ACESSORIAS, VALOR_FRETE, "
    "QUANTIDADE_CAIXA,\n"
    "    CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, SITUACAO_TRIBUTARIA_ICMS,\n"
    "    SITUACAO_TRIBUTARIA_IPI, SITUACAO_TRIBUTARIA_PIS, SITUACAO_TRIBUTARIA_COFINS, ICMS,\n"
    "    ALIQUOTA_ICMS_NFE, VALOR_ICMS_NFE, BASE_CALCULO_ICMS, CREDITA_ICMS, CREDITA_ICMS_ST, REDUCAO_ICMS,\n"
    "    ALIQUOTA_REDUCAO_ICMS_ST, BASE_CALCULO_ICMS_ST, ALIQUOTA_ICMS_ST, VALOR_ICMS_ST, IPI,\n"
    "    ALIQUOTA_IPI_NFE, BASE_CALCULO_IPI, VALOR_IPI, VALOR_IPI_NFE, CREDITA_IPI, ALIQUOTA_PIS,\n"
    "    ALIQUOTA_COFINS, ALIQUOTA_PERCENTUAL_PIS, ALIQUOTA_PERCENTUAL_COFINS, BASE_CALCULO_PIS,\n"
    "    BASE_CALCULO_COFINS, VALOR_PIS_NFE, VALOR_COFINS_NFE, CREDITA_PIS, CREDITA_COFINS,\n"
    "    FORMATO_ICMS_ST_RETIDO, BASE_CALCULO_ICMS_ST_RETIDO, ALIQUOTA_ICMS_ST_RETIDO,\n"
    "    ALIQUOTA_RED_ICMS_ST_RETIDO, VALOR_ICMS_ST_RETIDO, SEQUENCIAL_NOTA_SAIDA, "
    "ID_PARAMETRO_IMP_ENT_ICMS,\n"
    "    ID_PARAMETRO_IMP_ENT_IPI, ID_PARAMETRO_IMP_ENT_PISCOFINS, LIBERADO_VALOR_ICMS_NFE,\n"
    "    LIBERADO_VALOR_IPI_NFE, LIBERADO_VALOR_ISS, CODIGO_TIPO_CREDITO, CODIGO_BASE_CREDITO,\n"
    "    DESTACA_IPI_BASE_CALCULO_ICMS, PERCENTUAL_DESCONTO, PERCENTUAL_ACRESCIMO, VALOR_DESCONTO,\n"
    "    VALOR_ACRESCIMO, PERCENTUAL_DESCONTO_ITEM, ACRESCIMO_NOTA, CREDITO_PRESUMIDO_PIS_COFINS,\n"
    "    BASE_CALCULO_ISS, ALIQUOTA_ISS, VALOR_ISS, TRIBUTACAO_ALTERADA_MANUAL, NUMERO_PARCELA_CIAP_BEM,\n"
    "    VALOR_ORIGINAL_CIAP_BEM, DESPESAS_ADUANEIRAS, BASE_CALCULO_IMPORTACAO, VALOR_IMPOSTO_IMPORTACAO,\n"
    "    IOF, LIBERADO_VALOR_PIS_NFE, LIBERADO_VALOR_COFINS_NFE)\n"
    "  VALUES (:SEQUENCIAL_ITEM_ENTRADA, :SEQUENCIAL_NOTA_ENTRADA, :CODIGO_MATERIAL, :CODIGO_ALMOXARIFADO,\n"
    "    :APLICACAO_DIRETA, :CODIGO_UNIDADE_MEDIDA, :UNIDADE_ENTRADA, :QUANTIDADE, :QUANTIDADE_CONVERSAO,\n"
    "    :QUANTIDADE_UND, :VALOR_UNITARIO, :VALOR_UNITARIO_ITEM, :VALOR_MERCADORIA,\n"
    "    DECODE(:VALOR_TOTAL, :VALOR_MERCADORIA, :VALOR_TOTAL + CASE WHEN :VALOR_IPI > 0 THEN :VALOR_IPI "
    "ELSE 0 END,\n"
    "      :VALOR_TOTAL),\n"
    "    :VALOR_DESCONTO_ITEM, 0, :DESPESAS_ACESSORIAS, :VALOR_FRETE, :QUANTIDADE_CAIXA,\n"
    "    :CODIGO_NATUREZA_OPERACAO, :CODIGO_SITUACAO_TRIBUTARIA, NULL, :SITUACAO_TRIBUTARIA_IPI,\n"
    "    :SITUACAO_TRIBUTARIA_PIS, :SITUACAO_TRIBUTARIA_COFINS, :ICMS, :ALIQUOTA_ICMS_NFE, :VALOR_ICMS_NFE,\n"
    "    :BASE_CALCULO_ICMS, :CREDITA_ICMS, :CREDITA_ICMS_ST, :REDUCAO_ICMS, :ALIQUOTA_REDUCAO_ICMS_ST,\n"
    "    :BASE_CALCULO_ICMS_ST, :ALIQUOTA_ICMS_ST, :VALOR_ICMS_ST, :IPI, :ALIQUOTA_IPI_NFE,\n"
    "    :BASE_CALCULO_IPI, :VALOR_IPI, :VALOR_IPI_NFE, :CREDITA_IPI, :ALIQUOTA_PIS, :ALIQUOTA_COFINS,\n"
    "    :ALIQUOTA_PERCENTUAL_PIS, :ALIQUOTA_PERCENTUAL_COFINS, :BASE_CALCULO_PIS, :BASE_CALCULO_COFINS,\n"
    "    :VALOR_PIS_NFE, :VALOR_COFINS_NFE, :CREDITA_PIS, :CREDITA_COFINS, :FORMATO_ICMS_ST_RETIDO,\n"
    "    :BASE_CALCULO_ICMS_ST_RETIDO, :ALIQUOTA_ICMS_ST_RETIDO, :ALIQUOTA_RED_ICMS_ST_RETIDO,\n"
    "    :VALOR_ICMS_ST_RETIDO, DECODE(:SEQUENCIAL_NOTA_SAIDA, 0, NULL, :SEQUENCIAL_NOTA_SAIDA),\n"
    "    :ID_PARAMETRO_IMP_ENT_ICMS, :ID_PARAMETRO_IMP_ENT_IPI, :ID_PARAMETRO_IMP_ENT_PISCOFINS,\n"
    "    :IMPOSTO_AUTOMATICO, :IMPOSTO_AUTOMATICO, :IMPOSTO_AUTOMATICO,\n"
    "    (SELECT MIN(T.CODIGO_TIPO_CREDITO) FROM KORDA_FIS.TIPO_CREDITO_CFOP T\n"
    "      WHERE T.CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO),\n"
    "    (SELECT MIN(B.CODIGO_BASE_CREDITO) FROM KORDA_FIS.BASE_CREDITO_CFOP B\n"
    "      WHERE B.CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO),\n"
    "    (SELECT M.DESTACA_IPI_BASE_CALCULO_ICMS FROM KORDA_MAT.MATERIAL M\n"
    "      WHERE M.CODIGO_MATERIAL = :CODIGO_MATERIAL),\n"
    "    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, :LIBERADO_PIS_COFINS, :LIBERADO_PIS_COFINS);\n"
    "END;";

} // namespace

// Works as a control break: the outer loop opens one item and remembers its keys, the inner loop
// consumes the lines that still match them, and the totals are written once the run ends. It only
// sees neighbouring lines, so it depends on the sort order set below.
void TDeParaMotor::AgrupaItens()
{
    db::MemDataset& d = RxMemoryData;
    db::MemDataset& a = RxMemoryDataAux;
    // Every line reads a few dozen of its fields: through the item table's
    // kept look-ups, not a search by name each time.
    const auto f = [this](const char* n) -> db::Field& { return Campo(n); };
    const auto g = [&a](const char* n) -> db::Field& { return a.FieldByName(QString::fromUtf8(n)); };
    // The operation codes join the order, so that rows of one material with
    // other codes make items of their own instead of taking the last row's.
    d.SetIndexFieldNames(QStringLiteral(
        "ProdutoPara;AgruparMaterial;SequencialNotaSaida;CfopPara;IcmsPara;IpiPara;CofinsPara"));
    // Rows left from an earlier grouping would otherwise be saved again as items.
    a.EmptyTable();
    const bool complemento = ColunaCategoria("NOTA_COMPLEMENTO") != 0;
    // Used only without QuantidadePorComplemento: a return or a complement category then switches
    // the quantity check off altogether, for empty quantities too.
    const bool verificaQuantidade = ColunaCategoria("DEVOLUCAO_NVL") == 0 && !complemento;
    // An empty quantity is refused on every category, a zero one unless
    // the invoice complements another.
    const auto semQuantidade = [&] {
        const db::Field& q = f("QuantidadeConvertida");
        if (m_regras.QuantidadePorComplemento)
            return q.AsString().isEmpty() || (q.AsFloat() == 0 && !complemento);
        return verificaQuantidade && (q.AsFloat() == 0 || q.AsString().isEmpty());
    };
    const bool cte = EhCTe();
    const bool remessa = vRealizaApontamentoRetornoNotaRemessa == 1;
    tela.btnVisualizaRegrasImpostos = vImpostoEntradaAutomatico;
    // Blank or non-numeric text counts as 0, so such lines share one material key.
    const auto material = [&f] { return rtl::StrToFloatDef(f("ProdutoPara").AsString().trimmed(), 0); };
    const auto nota = [&f] { return f("SequencialNotaSaida").AsFloat(); };
    // The separator keeps neighbouring codes apart: "12" and "3" give 12|3, while "1" and "23"
    // give 1|23. Trimming stops padding alone from splitting an item.
    const auto codigos = [&f]() -> QString {
        return f("CfopPara").AsString().trimmed() + u'|' + f("IcmsPara").AsString().trimmed() + u'|' +
               f("IpiPara").AsString().trimmed() + u'|' + f("CofinsPara").AsString().trimmed();
    };
    // Fields added up over the lines of an item; somas below uses the same positions. ProdutoValor
    // and ValorFrete are totalled in variables of their own.
    static constexpr const char* kSomas[] = {"BaseCalculoIcmsST",
                                             "ValorIcmsST",
                                             "BaseCalculoIPI",
                                             "ValorIPI",
                                             "BaseCalculoPIS",
                                             "BaseCalculoCofins",
                                             "BaseCalculoIcms",
                                             "ValorIcms",
                                             "DescontoItem",
                                             "DespesasAcessorias",
                                             "ValorPIS",
                                             "ValorCofins",
                                             "ALIQUOTA_ICMS_ST_RETIDO",
                                             "BASE_CALCULO_ICMS_ST_RETIDO",
                                             "ALIQUOTA_RED_ICMS_ST_RETIDO",
                                             "VALOR_ICMS_ST_RETIDO"};
    // Rates are not added up: two lines at 5 make an item at 5, not 10. One line of the run
    // supplies them, the first for a CT-e and the last otherwise.
    static constexpr const char* kTaxas[] = {"AliquotaIPI", "AliquotaPis", "AliquotaCofins", "AliquotaIcms",
                                             "AliquotaIcmsST"};
    d.First();
    while (!d.Eof()) {
        const double chaveMaterial = material();
        const double chaveNota = nota();
        const QString chaveCodigos = codigos();
        // Tests the line that opens the item, and lets it through when it is marked in
        // AgruparMaterial.
        if (semQuantidade() && !LinhaMarcada(f("AgruparMaterial"))) {
            const QString texto =
                QStringLiteral("Atenção! Existem itens sem quantidade informada!\r\nPara gravar o item é "
                               "necessário que a quantidade esteja preenchida! Por Favor Verifique os "
                               "itens!");
            // Both outcomes have to leave the method here, before Append opens a row for the
            // refused item. The rule only chooses between an exception carrying the text and a
            // message followed by an abort.
            if (!m_regras.GravacaoComAvisos)
                throw Excecao(texto);
            ui::MessageBox(PrefixoAvisos() + texto, QStringLiteral("Informação"), ui::MB_ICONINFORMATION);
            rtl::Abort();
        }
        // The fields copied right after this come from the line that opens the run; later lines of
        // the item do not change them.
        a.Append();
        for (const char* c : {"id_item", "ProdutoPara", "DescricaoProdutoPara", "FatorConversao",
                              "QuantidadeCompra", "AplicacaoDireta", "QtdeCxPc"})
            g(c).SetValue(f(c).Value());
        // Needed only under automatic entry taxes, since GravaItens binds these three as null
        // otherwise.
        if (vImpostoEntradaAutomatico)
            for (const char* c :
                 {"id_parametro_imp_ent_ICMS", "id_parametro_imp_ent_IPI", "id_parametro_imp_ent_PISCOFINS"})
                g(c).SetValue(f(c).Value());
        // The remittance note always takes part in the grouping key, but it is stored on the item
        // only when returns of remittance notes are being recorded.
        if (remessa)
            g("SequencialNotaSaida").SetValue(f("SequencialNotaSaida").Value());
        double somas[std::size(kSomas)] = {};
        double taxas[std::size(kTaxas)] = {};
        // A CT-e fixes its rates here from the first line; the loop below leaves them alone.
        if (cte)
            for (std::size_t i = 0; i < std::size(kTaxas); ++i)
                taxas[i] = f(kTaxas[i]).AsFloat();
        double valor = 0, qtde = 0, convertida = 0, reducao = 0;
        rtl::Variant almox, formato;
        QString unidades[3];
        static constexpr const char* kUnidades[] = {"UnidadeMedida", "UnidadeMaterial", "UnidadeEstoque"};
        // The freight of every line of the item is the item's: the last
        // line's alone would lose the others' from its base and cost.
        double frete = 0;
        rtl::Variant cfop, icms, cofins, ipi;
        // Tells whether the run had an unmarked line, the only kind that supplies the operation
        // codes.
        bool temUltimaNaoMarcada = false;
        // Eof is tested first, before any field is read. A marked line joins the run whatever its
        // codes are, while an unmarked one must have the codes of the opening line. After an
        // unmarked line with codes X, a marked line with codes Y joins it, but an unmarked line
        // with codes Y opens the next item. The opening line always matches its own keys, so each
        // outer pass consumes at least one line.
        while (!d.Eof() && material() == chaveMaterial && nota() == chaveNota &&
               (LinhaMarcada(f("AgruparMaterial")) || codigos() == chaveCodigos)) {
            const bool marcada = LinhaMarcada(f("AgruparMaterial"));
            // Values and the other sums grow with marked and unmarked lines alike; only
            // quantities, warehouse, units and codes depend on the mark.
            valor += f("ProdutoValor").AsFloat();
            frete += f("ValorFrete").AsFloat();
            for (std::size_t i = 0; i < std::size(kSomas); ++i)
                somas[i] += f(kSomas[i]).AsFloat();
            // A marked line replaces the quantity instead of adding to it. Two marked lines with
            // quantity 5 each and values 100 and 40 become one item of quantity 5 and value 140,
            // so a unit price of 28.
            if (marcada) {
                qtde = f("ProdutoQtde").AsFloat();
                convertida = f("QuantidadeConvertida").AsFloat();
                // A marked line without a warehouse keeps the one found earlier in the run; the
                // units below follow the same idea and ignore empty text.
                if (f("CodigoAlmoxarifado").AsFloat() > 0)
                    almox = f("CodigoAlmoxarifado").Value();
                for (int i = 0; i < 3; ++i)
                    if (!f(kUnidades[i]).AsString().isEmpty())
                        unidades[i] = f(kUnidades[i]).AsString();
            } else {
                // Unmarked lines add up: quantities 10 and 20 with values 100 and 260 give 30
                // units worth 360, at 12 each.
                qtde += f("ProdutoQtde").AsFloat();
                convertida += f("QuantidadeConvertida").AsFloat();
                // Here the last line wins even when its warehouse or units are empty, unlike in
                // the marked branch.
                almox = f("CodigoAlmoxarifado").Value();
                for (int i = 0; i < 3; ++i)
                    unidades[i] = f(kUnidades[i]).AsString();
                cfop = f("CfopPara").Value();
                icms = f("IcmsPara").Value();
                cofins = f("CofinsPara").Value();
                ipi = f("IpiPara").Value();
                temUltimaNaoMarcada = true;
            }
            // Overwritten on every pass, so the last line of the run, marked or not, decides the
            // rates. The reduction and the retained ST format below follow the same rule, for a
            // CT-e as well.
            if (!cte)
                for (std::size_t i = 0; i < std::size(kTaxas); ++i)
                    taxas[i] = f(kTaxas[i]).AsFloat();
            reducao = f("ReducaoIcms").AsFloat();
            formato = f("FORMATO_ICMS_ST_RETIDO").Value();
            // Kept on the engine beyond this item: the last positive warehouse met, in sorted
            // order. The null test has to come before the conversion.
            if (!almox.isNull() && almox.toFloat() > 0)
                m_ultimoAlmoxarifado = almox.toFloat();
            // The only step that advances the source table, for both loops.
            d.Next();
        }
        g("ProdutoValor").SetAsFloat(valor);
        g("ValorFrete").SetAsFloat(frete);
        g("ProdutoQtde").SetAsFloat(qtde);
        g("QuantidadeConvertida").SetAsFloat(convertida);
        // Price per purchased unit, before discount. A quantity of zero or less gives 0 instead of
        // a division.
        g("ProdutoUnitario").SetAsFloat(qtde > 0 ? valor / qtde : 0);
        g("CodigoAlmoxarifado").SetValue(almox);
        for (int i = 0; i < 3; ++i)
            g(kUnidades[i]).SetAsString(unidades[i]);
        // A run made only of marked lines does not write the four codes here, and GravaItens
        // passes an unset IpiPara on as null.
        if (temUltimaNaoMarcada) {
            g("CfopPara").SetValue(cfop);
            g("IcmsPara").SetValue(icms);
            g("CofinsPara").SetValue(cofins);
            g("IpiPara").SetValue(ipi);
        }
        for (std::size_t i = 0; i < std::size(kTaxas); ++i)
            g(kTaxas[i]).SetAsFloat(taxas[i]);
        g("ReducaoIcms").SetAsFloat(reducao);
        // The sums have to be in the row before the steps below, which test and use the item's
        // totals rather than those of a line.
        for (std::size_t i = 0; i < std::size(kSomas); ++i)
            g(kSomas[i]).SetAsFloat(somas[i]);
        // A contribution the document left without value takes rate x base.
        if (g("ValorPIS").AsFloat() == 0 && g("AliquotaPis").AsFloat() > 0)
            g("ValorPIS")
                .SetAsFloat(ImpostoEmCentavos(g("BaseCalculoPIS").AsFloat(), g("AliquotaPis").AsFloat()));
        // The test is on the summed value, so one line with a stated COFINS value is enough to
        // keep the stated total; the PIS step above works the same way.
        if (g("ValorCofins").AsFloat() == 0 && g("AliquotaCofins").AsFloat() > 0)
            g("ValorCofins")
                .SetAsFloat(
                    ImpostoEmCentavos(g("BaseCalculoCofins").AsFloat(), g("AliquotaCofins").AsFloat()));
        // Under automatic entry taxes the format of the last line is kept. Otherwise it follows
        // the summed ICMS ST value: 1 when that is positive, null when it is not.
        if (vImpostoEntradaAutomatico)
            g("FORMATO_ICMS_ST_RETIDO").SetValue(formato);
        else
            g("FORMATO_ICMS_ST_RETIDO")
                .SetValue(g("ValorIcmsST").AsFloat() > 0 ? rtl::Variant(1) : rtl::Null);
        a.Post();
    }
}

// Handles one grouped row per pass: draws its sequence number, checks warehouse and unit, binds
// quantities and values, applies the tax rules, inserts, and then writes what hangs on the item.
void TDeParaMotor::GravaItens()
{
    db::MemDataset& a = RxMemoryDataAux;
    const auto g = [&a](const char* n) -> db::Field& { return a.FieldByName(QString::fromUtf8(n)); };
    db::Params p;
    for (a.First(); !a.Eof(); a.Next()) {
        // The parameter set is reused, and the two tax rule methods do not bind the same names, so
        // nothing may carry over from the previous item.
        p.Clear();
        const double item = ProximoSequencial(QStringLiteral("KORDA_MAT.SQ_ITEM_ENTRADA"));
        const double material = rtl::StrToFloatDef(g("ProdutoPara").AsString().trimmed(), 0);
        // A refused warehouse ends the whole save, not just this item.
        if (!verificaAlmoxarifadoMaterial(material, g("CodigoAlmoxarifado").AsFloat()))
            rtl::Abort();
        validaUnidadeMedida(g("UnidadeMaterial").AsString());
        const double convertida = g("QuantidadeConvertida").AsFloat();
        const double valor = g("ProdutoValor").AsFloat();
        const double desconto = g("DescontoItem").AsFloat();
        // Has to be bound before the tax rules run: under automatic entry taxes RegrasImpostoItem
        // reads it back from the parameters without testing for a missing one.
        Liga(p, "SEQUENCIAL_ITEM_ENTRADA", item);
        Liga(p, "SEQUENCIAL_NOTA_ENTRADA", NotaGravada);
        Liga(p, "CODIGO_MATERIAL", material);
        Liga(p, "CODIGO_ALMOXARIFADO", g("CodigoAlmoxarifado").Value());
        Liga(p, "APLICACAO_DIRETA", g("AplicacaoDireta").Value());
        Liga(p, "CODIGO_UNIDADE_MEDIDA", g("UnidadeMaterial").AsString());
        // When the taxes are written as the document states them, the entry unit is the material's
        // own; otherwise it is the stock unit.
        Liga(p, "UNIDADE_ENTRADA",
             g(m_regras.ImpostosComoDocumento ? "UnidadeMaterial" : "UnidadeEstoque").AsString());
        Liga(p, "QUANTIDADE", convertida > 0 ? convertida : 0.0);
        // The purchased quantity is dropped to 0 as well when there is no positive converted
        // quantity, so the two columns are filled or zero on the same condition.
        Liga(p, "QUANTIDADE_CONVERSAO", convertida > 0 ? g("ProdutoQtde").AsFloat() : 0.0);
        // With the category rule, retornaQtd works out the stock quantity from unit, converted and
        // purchased quantities and material; without it the converted quantity is used as it is.
        Liga(p, "QUANTIDADE_UND",
             m_regras.QuantidadeEstoquePorCategoria ? retornaQtd(g("UnidadeMaterial").AsString(), convertida,
                                                                 g("ProdutoQtde").AsFloat(), material)
                                                    : (convertida > 0 ? convertida : 0.0));
        // Price per converted unit, whereas VALOR_UNITARIO_ITEM is per purchased unit. Two boxes
        // converted to 24 pieces for 120 give 5 here and 60 there, both before discount. Without a
        // converted quantity the whole value stands as the price.
        Liga(p, "VALOR_UNITARIO", convertida > 0 ? valor / convertida : valor);
        Liga(p, "VALOR_UNITARIO_ITEM", g("ProdutoUnitario").AsFloat());
        Liga(p, "VALOR_MERCADORIA", valor - desconto);
        // Bound equal to VALOR_MERCADORIA, which makes the DECODE in the insert add a positive
        // VALOR_IPI. A value of 1000 less a discount of 100, with VALOR_IPI 50, is stored as
        // merchandise 900 and total 950.
        Liga(p, "VALOR_TOTAL", valor - desconto);
        Liga(p, "VALOR_DESCONTO_ITEM", desconto);
        Liga(p, "DESPESAS_ACESSORIAS", g("DespesasAcessorias").AsFloat());
        Liga(p, "VALOR_FRETE", g("ValorFrete").AsFloat());
        Liga(p, "QUANTIDADE_CAIXA", g("QtdeCxPc").Value());
        // The insert also looks up the credit type and credit base by this code. MIN gives exactly
        // one row there: the lowest code when several exist, null when there is none.
        Liga(p, "CODIGO_NATUREZA_OPERACAO", g("CfopPara").Value());
        Liga(p, "CODIGO_SITUACAO_TRIBUTARIA", g("IcmsPara").Value());
        // A null situation stays null instead of reaching CodigoIpi as text.
        Liga(p, "SITUACAO_TRIBUTARIA_IPI",
             g("IpiPara").IsNull() ? rtl::Null : rtl::Variant(CodigoIpi(g("IpiPara").AsString())));
        // The mapping holds one situation for both contributions, so PIS takes the COFINS code.
        Liga(p, "SITUACAO_TRIBUTARIA_PIS", g("CofinsPara").Value());
        Liga(p, "SITUACAO_TRIBUTARIA_COFINS", g("CofinsPara").Value());
        Liga(p, "REDUCAO_ICMS", g("ReducaoIcms").AsFloat());
        Liga(p, "ALIQUOTA_REDUCAO_ICMS_ST", g("ReducaoIcms").AsFloat());
        // RegrasImpostoItemComoDocumento binds this name again, with the value less discount in
        // place of a zero base, so this line has to stay ahead of the tax rules.
        Liga(p, "BASE_CALCULO_ICMS_ST", g("BaseCalculoIcmsST").AsFloat());
        Liga(p, "ALIQUOTA_ICMS_ST", g("AliquotaIcmsST").AsFloat());
        Liga(p, "VALOR_ICMS_ST", g("ValorIcmsST").AsFloat());
        // Field and parameter names are the same here, and the values pass as variants, so a null
        // format is still null in the table.
        for (const char* c :
             {"FORMATO_ICMS_ST_RETIDO", "BASE_CALCULO_ICMS_ST_RETIDO", "ALIQUOTA_ICMS_ST_RETIDO",
              "ALIQUOTA_RED_ICMS_ST_RETIDO", "VALOR_ICMS_ST_RETIDO"})
            Liga(p, c, g(c).Value());
        // The insert's DECODE turns this 0 into NULL, so an item without a remittance note refers
        // to none.
        Liga(p, "SEQUENCIAL_NOTA_SAIDA",
             vRealizaApontamentoRetornoNotaRemessa == 1 ? g("SequencialNotaSaida").AsFloat() : 0.0);
        const bool automatico = vImpostoEntradaAutomatico;
        Liga(p, "ID_PARAMETRO_IMP_ENT_ICMS", automatico ? g("id_parametro_imp_ent_ICMS").Value() : rtl::Null);
        Liga(p, "ID_PARAMETRO_IMP_ENT_IPI", automatico ? g("id_parametro_imp_ent_IPI").Value() : rtl::Null);
        Liga(p, "ID_PARAMETRO_IMP_ENT_PISCOFINS",
             automatico ? g("id_parametro_imp_ent_PISCOFINS").Value() : rtl::Null);
        // Inverted on purpose of the columns it feeds: 0 under automatic taxes and 1 otherwise,
        // written to the LIBERADO columns of ICMS, IPI and ISS.
        Liga(p, "IMPOSTO_AUTOMATICO", automatico ? 0 : 1);
        Liga(p, "LIBERADO_PIS_COFINS", m_regras.ImpostosComoDocumento ? 1 : 0);
        // Both methods bind the remaining tax parameters and also edit and post the current
        // grouped row, filling in bases left at 0. They must run before the insert, which needs
        // names such as VALOR_IPI that only they bind.
        if (m_regras.ImpostosComoDocumento)
            RegrasImpostoItemComoDocumento(p);
        else
            RegrasImpostoItem(p);
        ExecutaGravacao(QString::fromUtf8(kInsereItemNota), p);
        // Works from the same parameters as the insert, so it has to run before the next pass
        // clears them.
        if (EhCTe())
            gravaParametrosCte(p);
        // Order costs are written only for items applied directly, and only under the rule that
        // asks for them at save time.
        if (m_regras.CustosDasOrdensAoGravar && g("AplicacaoDireta").AsInteger() == 1)
            GravaCustosOrdensItem(material);
    }
}
