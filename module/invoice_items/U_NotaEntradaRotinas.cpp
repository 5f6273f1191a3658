// The unit cost of an incoming item outside the item form.
#include "module/invoice_items/U_NotaEntradaRotinas.h"

#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_items/U_ValidaImpostoItem.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/rtl/Rounding.h"

#include <cmath>
#include <set>

using namespace Qt::StringLiterals;

namespace {

double R2(double v)
{
    return rtl::RoundByFormat(v, 2);
}

bool editando(const db::Dataset* d)
{
    return d && d->Active() &&
           (d->State() == db::DataSetState::Edit || d->State() == db::DataSetState::Insert);
}

double valor(const db::Dataset& d, const char* nome)
{
    return d.FieldByName(QString::fromUtf8(nome)).AsFloat();
}

// A header column the caller's row may not carry reads as empty.
rtl::Variant opcional(const db::Dataset& d, const char* nome)
{
    const db::Field* f = d.FindField(QString::fromUtf8(nome));
    return f ? f->Value() : rtl::Variant();
}

double numero(const rtl::Variant& v)
{
    return v.isNull() ? 0 : v.toFloat();
}

struct Elo {
    double nota = 0, empresa = 0, parceiro = 0, devolucao = 0;
};

bool Segue(db::Query& q, Elo& elo)
{
    q.Close();
    q.ParamByName(u"empresa"_s).SetAsFloat(elo.empresa);
    q.ParamByName(u"sequencial_nota_entrada"_s).SetAsFloat(elo.nota);
    q.ParamByName(u"devolucao"_s).SetAsFloat(elo.devolucao);
    q.ParamByName(u"cli_for"_s).SetAsFloat(elo.parceiro);
    q.Open();
    if (q.IsEmpty())
        return false;
    elo.nota = valor(q, "SEQUENCIAL_NOTA_ENTRADA");
    elo.empresa = valor(q, "CODIGO_EMPRESA");
    elo.parceiro = valor(q, "COD_CLI_FOR");
    elo.devolucao = valor(q, "DEVOLUCAO");
    return true;
}

QString SQLCadeia(bool complementar)
{
    const QString liga = complementar ? u"   AND C.NOTA_COMPLEMENTO = N.NOTA_ENTRADA\n"
                                        u"   AND C.SERIE_COMPLEMENTO = N.SERIE\n"_s
                                      : u"   AND C.NOTA_ENTRADA = N.NOTA_COMPLEMENTO\n"
                                        u"   AND C.SERIE = N.SERIE_COMPLEMENTO\n"_s;
    return u"SELECT C.SEQUENCIAL_NOTA_ENTRADA, C.CODIGO_EMPRESA, C.NOTA_ENTRADA, C.SERIE,\n"
           u"       DECODE(NVL(CC.DEVOLUCAO, 0), 0, C.CODIGO_FORNECEDOR, C.CODIGO_CLIENTE) COD_CLI_FOR,\n"
           u"       NVL(CC.DEVOLUCAO, 0) DEVOLUCAO\n"
           u"  FROM KORDA_MAT.NOTA_ENTRADA N, KORDA_MAT.NOTA_ENTRADA C,\n"
           u"       KORDA_MAT.CATEGORIA_NOTA_ENTRADA CC\n"
           u" WHERE N.CODIGO_EMPRESA = :empresa\n"
           u"   AND N.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"_s +
           liga +
           u"   AND C.SEQUENCIAL_NOTA_ENTRADA <> N.SEQUENCIAL_NOTA_ENTRADA\n"
           u"   AND CC.SEQUENCIAL_CATEGORIA_ENTRADA = C.SEQUENCIAL_CATEGORIA_ENTRADA\n"
           u"   AND DECODE(:devolucao, 0, C.CODIGO_FORNECEDOR, C.CODIGO_CLIENTE) = :cli_for\n"
           u" ORDER BY C.SEQUENCIAL_NOTA_ENTRADA"_s;
}

} // namespace

void CriaConsultasCadeia(db::Database& banco, db::Query& origem, db::Query& complementar, db::Query& itemNota)
{
    origem.SetDatabase(&banco);
    origem.SQL.SetText(SQLCadeia(false));
    complementar.SetDatabase(&banco);
    complementar.SQL.SetText(SQLCadeia(true));
    itemNota.SetDatabase(&banco);
    itemNota.SQL.SetText(u"SELECT I.*, N.TOTAL_PRODUTOS TOTAL_PRODUTOS_NOTA, N.DESCONTOS DESCONTOS_NOTA,\n"
                         u"       N.DESPESAS_ACESSORIAS DESPESAS_ACESSORIAS_NOTA, N.FRETE FRETE_NOTA\n"
                         u"  FROM KORDA_MAT.ITEM_ENTRADA I, KORDA_MAT.NOTA_ENTRADA N\n"
                         u" WHERE N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA\n"
                         u"   AND I.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
                         u"   AND I.CODIGO_MATERIAL = :codigo_material\n"
                         u" ORDER BY I.SEQUENCIAL_ITEM_ENTRADA"_s);
}

double TruncaDuasCasas(double x)
{
    const double inteira = std::trunc(x);
    const double fracao = x - inteira;
    return inteira + std::trunc(fracao * 100 + 0.0001) / 100;
}

void CalculaValorUnitarioItem(TContextoItemEntrada& c)
{
    if (!editando(c.Item))
        return;
    db::Dataset& nota = *c.Nota;
    const double inicio = valor(nota, "SEQUENCIAL_NOTA_ENTRADA");
    Elo elo;
    elo.nota = inicio;
    elo.empresa = valor(nota, "CODIGO_EMPRESA");
    elo.devolucao = inicio == 0
                        ? 0
                        : numero(BuscaValorCampo(u"KORDA_MAT.Categoria_Nota_Entrada"_s, u"nvl(Devolucao,0)"_s,
                                                 u"Sequencial_Categoria_Entrada"_s, QString(),
                                                 opcional(nota, "SEQUENCIAL_CATEGORIA_ENTRADA")));
    elo.parceiro = elo.devolucao != 0 ? valor(nota, "CODIGO_CLIENTE") : valor(nota, "CODIGO_FORNECEDOR");

    // Complement links are typed by users: a chain that comes back to an
    // invoice already seen ends there instead of walking for ever.
    std::set<double> vistas{elo.nota};
    for (Elo anterior = elo; Segue(*c.Origem, anterior) && vistas.insert(anterior.nota).second;)
        elo = anterior;

    double total = 0;
    c.Quantidade = 0;
    vistas.clear();
    for (;;) {
        vistas.insert(elo.nota);
        if (elo.nota != inicio) {
            db::Query& itens = *c.ItemNota;
            itens.Close();
            itens.ParamByName(u"sequencial_nota_entrada"_s).SetAsFloat(elo.nota);
            itens.ParamByName(u"codigo_material"_s).SetAsFloat(c.CodigoMaterial);
            itens.Open();
            if (!itens.IsEmpty())
                total = R2(total + ValorLiquidoItem(c, itens));
        } else {
            db::Dataset& item = *c.Item;
            item.FieldByName(u"CODIGO_EMPRESA"_s).SetValue(nota.FieldByName(u"CODIGO_EMPRESA"_s).Value());
            item.FieldByName(u"TOTAL_PRODUTOS_NOTA"_s)
                .SetValue(nota.FieldByName(u"TOTAL_PRODUTOS"_s).Value());
            item.FieldByName(u"DESCONTOS_NOTA"_s).SetValue(nota.FieldByName(u"DESCONTOS"_s).Value());
            item.FieldByName(u"DESPESAS_ACESSORIAS_NOTA"_s)
                .SetValue(nota.FieldByName(u"DESPESAS_ACESSORIAS"_s).Value());
            item.FieldByName(u"FRETE_NOTA"_s).SetValue(nota.FieldByName(u"FRETE"_s).Value());
            total = R2(total + ValorLiquidoItem(c, item));
        }
        Elo proximo = elo;
        if (!Segue(*c.Complementar, proximo) || vistas.count(proximo.nota))
            break;
        elo = proximo;
    }
    const double quantidade = c.Quantidade == 0 ? 1 : c.Quantidade;
    db::Field& unitario = c.Item->FieldByName(u"VALOR_UNITARIO"_s);
    c.CustoMedioOld = unitario.AsFloat();
    unitario.SetAsFloat(total / quantidade);
    c.CustoMedioNew = unitario.AsFloat();
    if (unitario.AsFloat() > 0)
        BaseDepreciacaoItem(c);
}

double ValorLiquidoItem(TContextoItemEntrada& c, db::Dataset& r)
{
    c.Quantidade += valor(r, "QUANTIDADE_UND");
    const double mercadoria = valor(r, "VALOR_MERCADORIA");
    const double produtosNota = valor(r, "TOTAL_PRODUTOS_NOTA");
    const double bruto = mercadoria + valor(r, "VALOR_DESCONTO_ITEM");
    const double parte = produtosNota != 0 ? TruncaDuasCasas(bruto * 100 / produtosNota) : 0;
    const double desconto = R2(valor(r, "DESCONTOS_NOTA") * parte / 100);
    const double despesas = R2(valor(r, "DESPESAS_ACESSORIAS_NOTA") * parte / 100);
    const double frete = R2(valor(r, "VALOR_FRETE"));
    const double gross = R2(bruto);
    const double ipi = valor(r, "CREDITA_IPI") == 1 ? R2(valor(r, "IPI") * mercadoria / 100) : 0;
    double icms = 0;
    if (valor(r, "CREDITA_ICMS") == 1) {
        const double liquido = gross - desconto;
        const double base = R2(liquido - R2(valor(r, "REDUCAO_ICMS")) * liquido / 100);
        icms = base != 0 ? R2(R2(valor(r, "ICMS")) * base / 100) : R2(R2(valor(r, "ICMS")) * liquido / 100);
    }
    const double pis = valor(r, "CREDITA_PIS") == 1 ? R2(valor(r, "VALOR_PIS_NFE")) : 0;
    const double cofins = valor(r, "CREDITA_COFINS") == 1 ? R2(valor(r, "VALOR_COFINS_NFE")) : 0;
    double st = 0, retido = 0;
    if (valor(r, "CREDITA_ICMS_ST") == 1) {
        st = R2(valor(r, "VALOR_ICMS_ST"));
        if (valor(r, "VALOR_ICMS_ST_RETIDO") > 0 && valor(r, "VALOR_ICMS_ST") == 0)
            retido = R2(valor(r, "VALOR_ICMS_ST_RETIDO"));
    }
    AtualizaDifalItem(c);
    // The DIFAL enters the cost only under "DIF (+)", as on the item form.
    const double difal =
        valor(r, "CREDITA_DIFERENCIAL_ALIQUOTA") == 1 ? R2(valor(r, "VALOR_DIFERENCIAL_ALIQUOTA")) : 0;
    return R2(R2(valor(r, "VALOR_IPI")) + gross - ipi - icms - pis - cofins - desconto + despesas + frete +
              st + retido + difal);
}

void AtualizaDifalItem(TContextoItemEntrada& c)
{
    if (!editando(c.Item))
        return;
    db::Dataset& item = *c.Item;
    db::Dataset& nota = *c.Nota;
    QString forma = item.FieldByName(u"FORMA_CALCULO_DIFAL"_s).AsString();
    if (c.SolicitaBoletimOcorrencia != 1) {
        forma = BuscaFormaCalculoDifal(
            item.FieldByName(u"CODIGO_SITUACAO_TRIBUTARIA"_s).AsString(),
            opcional(nota, "UF_CLIENTE_FORNECEDOR").toString(), opcional(nota, "UF_EMPRESA").toString(),
            numero(opcional(nota, "CODIGO_FORNECEDOR")), valor(item, "CODIGO_MATERIAL"),
            numero(opcional(nota, "SEQUENCIAL_CATEGORIA_ENTRADA")),
            numero(opcional(nota, "NATUREZA_ESTABELECIMENTO")), numero(opcional(nota, "ENQUADRAMENTO")),
            valor(item, "ID_CLASSIFICACAO_FISCAL"), valor(item, "CODIGO_NATUREZA_OPERACAO"),
            nota.FindField(u"DATA_ENTRADA"_s) ? nota.FieldByName(u"DATA_ENTRADA"_s).AsDateTime() : 0);
        if (forma.trimmed().isEmpty())
            forma = u"U"_s;
        item.FieldByName(u"FORMA_CALCULO_DIFAL"_s).SetAsString(forma);
    }
    if (!(valor(item, "VALOR_MERCADORIA") > 0))
        return;
    double valorDifal = 0, baseDifal = 0;
    CalculaDifal(forma, valorDifal, baseDifal, valor(item, "BASE_CALCULO_ICMS"),
                 valor(item, "DIFERENCIAL_ALIQUOTA"), valor(item, "ALIQUOTA_ESTADO_ORIGEM"),
                 valor(item, "ALIQUOTA_ICMS_INTERNO"), c.LiberaBaseDifAliquota,
                 valor(item, "BASE_DIFERENCIAL_ALIQUOTA"));
    item.FieldByName(u"VALOR_DIFERENCIAL_ALIQUOTA"_s).SetAsFloat(valorDifal);
    item.FieldByName(u"BASE_DIFERENCIAL_ALIQUOTA"_s).SetAsFloat(baseDifal);
}

void BaseDepreciacaoItem(TContextoItemEntrada& c)
{
    if (c.ControlePatrimonial != 1 || !editando(c.Item))
        return;
    db::Field& base = c.Item->FieldByName(u"VALOR_BASE_DEPRECIACAO_BEM"_s);
    const bool mudou = c.ValorUnitarioOld != c.ValorUnitarioNew || c.QuantidadeOld != c.QuantidadeNew ||
                       c.BaseCiapOld != c.BaseCiapNew || c.CustoMedioOld != c.CustoMedioNew;
    if (!base.IsNull() && base.AsFloat() != 0 && !mudou)
        return;
    base.SetAsFloat(valor(*c.Item, "VALOR_UNITARIO") - valor(*c.Item, "VALOR_BASE_CIAP_BEM"));
}
