// The item's goods value, total, unit price and average unit cost, and the
// exits of the value and rate edits that recompute them.
#include "module/invoice_items/U_Item_Entrada_Controles.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "platform/db/Database.h"
#include "platform/rtl/Rounding.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/Dialogs.h"

#include <set>
#include <utility>

namespace {

double r2(double v)
{
    return rtl::RoundByFormat(v, 2);
}

double campo(const db::Dataset& d, const char* nome)
{
    return d.FieldByName(QString::fromUtf8(nome)).AsFloat();
}

bool numerosDiferem(const rtl::Variant& a, const rtl::Variant& b)
{
    return (a.isNull() ? 0.0 : a.toFloat()) != (b.isNull() ? 0.0 : b.toFloat());
}

bool textosDiferem(const rtl::Variant& a, const rtl::Variant& b)
{
    return (a.isNull() ? QString() : a.toString()) != (b.isNull() ? QString() : b.toString());
}

// The invoices of a complement chain: who complements (or is complemented
// by) an invoice of the company for the same counterparty.
QString SQLCadeiaNotas(bool complementar)
{
    const QString liga = complementar ? QStringLiteral("   AND C.NOTA_COMPLEMENTO = N.NOTA_ENTRADA\n"
                                                       "   AND C.SERIE_COMPLEMENTO = N.SERIE\n")
                                      : QStringLiteral("   AND C.NOTA_ENTRADA = N.NOTA_COMPLEMENTO\n"
                                                       "   AND C.SERIE = N.SERIE_COMPLEMENTO\n");
    return QStringLiteral("SELECT C.SEQUENCIAL_NOTA_ENTRADA, C.CODIGO_EMPRESA, C.NOTA_ENTRADA, C.SERIE,\n"
                          "       DECODE(NVL(CC.DEVOLUCAO, 0), 0, C.CODIGO_FORNECEDOR, C.CODIGO_CLIENTE) "
                          "COD_CLI_FOR,\n"
                          "       NVL(CC.DEVOLUCAO, 0) DEVOLUCAO\n"
                          "  FROM KORDA_MAT.NOTA_ENTRADA N, KORDA_MAT.NOTA_ENTRADA C,\n"
                          "       KORDA_MAT.CATEGORIA_NOTA_ENTRADA CC\n"
                          " WHERE N.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                          "   AND N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n") +
           liga +
           QStringLiteral(
               "   AND C.SEQUENCIAL_NOTA_ENTRADA <> N.SEQUENCIAL_NOTA_ENTRADA\n"
               "   AND CC.SEQUENCIAL_CATEGORIA_ENTRADA = C.SEQUENCIAL_CATEGORIA_ENTRADA\n"
               "   AND DECODE(:DEVOLUCAO, 0, C.CODIGO_FORNECEDOR, C.CODIGO_CLIENTE) = :COD_CLI_FOR\n"
               " ORDER BY C.SEQUENCIAL_NOTA_ENTRADA");
}

struct EloNota {
    double nota = 0, empresa = 0, contraparte = 0, devolucao = 0;
};

// The next invoice of the chain; false at its end.
bool Proximo(db::Query& q, EloNota& elo)
{
    q.Close();
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(elo.empresa);
    q.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetAsFloat(elo.nota);
    q.ParamByName(QStringLiteral("DEVOLUCAO")).SetAsFloat(elo.devolucao);
    q.ParamByName(QStringLiteral("COD_CLI_FOR")).SetAsFloat(elo.contraparte);
    q.Open();
    if (q.IsEmpty())
        return false;
    elo.nota = campo(q, "SEQUENCIAL_NOTA_ENTRADA");
    elo.empresa = campo(q, "CODIGO_EMPRESA");
    elo.contraparte = campo(q, "COD_CLI_FOR");
    elo.devolucao = campo(q, "DEVOLUCAO");
    return true;
}

} // namespace

// ---- The form's small helpers

db::Field& TF_Nota_Entrada_Detalhe_Item_Novo::Item(const char* nome) const
{
    return MainTable->FieldByName(QString::fromUtf8(nome));
}

double TF_Nota_Entrada_Detalhe_Item_Novo::ItemValor(const char* nome) const
{
    return Item(nome).AsFloat();
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::ItemEditando() const
{
    return MainTable && MainTable->Active() && item_entrada::EmEdicao(*MainTable);
}

TF_Nota_Entrada_Detalhe_Item_Novo::Snapshot& TF_Nota_Entrada_Detalhe_Item_Novo::Par(const QString& nome)
{
    for (Snapshot& s : Snapshots)
        if (s.campo.compare(nome, Qt::CaseInsensitive) == 0)
            return s;
    const rtl::Variant v = MainTable->FieldByName(nome).Value();
    Snapshots.push_back({nome, v, v});
    return Snapshots.back();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Lembra(const QString& nome, bool texto)
{
    const db::Field& f = MainTable->FieldByName(nome);
    Par(nome).Old = f.IsNull() ? (texto ? rtl::Variant(QString()) : rtl::Variant(0.0)) : f.Value();
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::Mudou(const QString& nome, bool texto)
{
    const db::Field& f = MainTable->FieldByName(nome);
    Par(nome).New = f.IsNull() ? (texto ? rtl::Variant(QString()) : rtl::Variant(0.0)) : f.Value();
    return Diferem(nome, texto);
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::Diferem(const QString& nome, bool texto) const
{
    const Snapshot* s = Instantaneo(nome);
    if (!s)
        return false;
    return texto ? textosDiferem(s->Old, s->New) : numerosDiferem(s->Old, s->New);
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::Livre(const ui::DataCheckBox* box) const
{
    return !box->isChecked();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::CancelaLiberacao(ui::DataCheckBox* box)
{
    // An unticked box has nothing to cancel: as a tick set to what it
    // holds, it runs no handler.
    if (box->isChecked())
        box->setChecked(false); // its click handler runs
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Foca(QWidget* w)
{
    if (w && w->isEnabled() && w->isVisible())
        w->setFocus();
}

// ---- Values

void TF_Nota_Entrada_Detalhe_Item_Novo::Valor_Total_Item(QObject*)
{
    const double bruto = Redonda(2, ItemValor("QUANTIDADE_CONVERSAO") * ItemValor("VALOR_UNITARIO_ITEM"));
    if (ItemValor("VALOR_DESCONTO_ITEM") > bruto) {
        ui::MessageDlg(
            QStringLiteral("O Valor do Desconto não pode ser maior que o Total de Produtos/Serviços."),
            ui::mtWarning, ui::mbOK);
        Item("VALOR_DESCONTO_ITEM").SetAsFloat(0);
        Foca(DBEdit17);
    }
    const double percentual = ItemValor("PERCENTUAL_DESCONTO_ITEM");
    const double desconto = percentual != 0 ? bruto * percentual / 100 : ItemValor("VALOR_DESCONTO_ITEM");
    if (bruto != 0)
        Item("VALOR_MERCADORIA").SetAsFloat(bruto - desconto);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Valor_Total(QObject*)
{
    Item("VALOR_TOTAL")
        .SetAsFloat(ItemValor("VALOR_MERCADORIA") + ItemValor("VALOR_IPI") + ItemValor("VALOR_ICMS_ST"));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Valor_Unitario_Item(QObject*)
{
    const double mercadoria = ItemValor("VALOR_MERCADORIA");
    const double quantidade = ItemValor("QUANTIDADE_CONVERSAO");
    // Without a purchase quantity there is no unit price to derive.
    if (!(mercadoria > 0) || ItemValor("VALOR_UNITARIO_ITEM") > 0 || quantidade == 0)
        return;
    const double percentual = ItemValor("PERCENTUAL_DESCONTO_ITEM");
    const double bruto = percentual <= 0 ? mercadoria + ItemValor("VALOR_DESCONTO_ITEM")
                                         : mercadoria / ((100 - percentual) / 100);
    Item("VALOR_UNITARIO_ITEM").SetAsFloat(bruto / quantidade);
}

double TF_Nota_Entrada_Detalhe_Item_Novo::ValorLiquidoItem(db::Dataset& row, double& quantidade)
{
    quantidade = campo(row, "QUANTIDADE_UND");
    const double mercadoria = campo(row, "VALOR_MERCADORIA");
    const double total = campo(row, "TOTAL_PRODUTOS_NOTA");
    const double share = total == 0 ? 0 : mercadoria * 100 / total;
    const double desconto = r2(campo(row, "DESCONTOS_NOTA") * share / 100);
    const double despesas = r2(campo(row, "DESPESAS_ACESSORIAS_NOTA") * share / 100);
    const double frete = r2(campo(row, "VALOR_FRETE"));
    const double ipi = campo(row, "CREDITA_IPI") == 1 ? r2(campo(row, "IPI") * mercadoria / 100) : 0;
    double icms = 0;
    if (campo(row, "CREDITA_ICMS") == 1) {
        const double liquido = r2(mercadoria) - desconto;
        const double base = r2(liquido - liquido * r2(campo(row, "REDUCAO_ICMS")) / 100);
        icms =
            base != 0 ? r2(r2(campo(row, "ICMS")) * base / 100) : r2(liquido * r2(campo(row, "ICMS")) / 100);
    }
    const double pis = campo(row, "CREDITA_PIS") == 1 ? r2(campo(row, "VALOR_PIS_NFE")) : 0;
    const double cofins = campo(row, "CREDITA_COFINS") == 1 ? r2(campo(row, "VALOR_COFINS_NFE")) : 0;
    const bool creditaSt = campo(row, "CREDITA_ICMS_ST") == 1;
    const double st = creditaSt ? r2(campo(row, "VALOR_ICMS_ST")) : 0;
    const double retido =
        creditaSt && campo(row, "VALOR_ICMS_ST_RETIDO") > 0 && campo(row, "VALOR_ICMS_ST") == 0
            ? r2(campo(row, "VALOR_ICMS_ST_RETIDO"))
            : 0;
    // The DIFAL of the item being edited follows its values first.
    CalculaDifalItem();
    const double difal = r2(campo(row, "VALOR_DIFERENCIAL_ALIQUOTA"));
    return r2(r2(mercadoria) + r2(campo(row, "VALOR_IPI")) - ipi - icms - pis - cofins - desconto + despesas +
              frete + st + retido + difal);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Valor_Unitario(QObject*)
{
    if (!ItemEditando())
        return;
    const double inicio = Cabecalho("SEQUENCIAL_NOTA_ENTRADA").AsFloat();
    EloNota elo;
    elo.nota = inicio;
    elo.empresa = Cabecalho("CODIGO_EMPRESA").AsFloat();
    // A return invoice's chain walks the client: its category says so,
    // whether or not the category query is open.
    const rtl::Variant devolucao =
        inicio == 0
            ? rtl::Variant()
            : BuscaValorCampo(QStringLiteral("KORDA_MAT.CATEGORIA_NOTA_ENTRADA"), QStringLiteral("DEVOLUCAO"),
                              QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), QString(),
                              Cabecalho("SEQUENCIAL_CATEGORIA_ENTRADA").Value());
    elo.devolucao = devolucao.isNull() ? 0 : devolucao.toFloat();
    elo.contraparte =
        elo.devolucao != 0 ? Cabecalho("CODIGO_CLIENTE").AsFloat() : Cabecalho("CODIGO_FORNECEDOR").AsFloat();

    db::Query complementar(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
    complementar.SQL.SetText(SQLCadeiaNotas(true));
    db::Query origem(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
    origem.SQL.SetText(SQLCadeiaNotas(false));
    db::Query itens(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
    itens.SQL.SetText(
        QStringLiteral("SELECT I.*, N.TOTAL_PRODUTOS TOTAL_PRODUTOS_NOTA, N.DESCONTOS DESCONTOS_NOTA,\n"
                       "       N.DESPESAS_ACESSORIAS DESPESAS_ACESSORIAS_NOTA, N.FRETE FRETE_NOTA\n"
                       "  FROM KORDA_MAT.ITEM_ENTRADA I, KORDA_MAT.NOTA_ENTRADA N\n"
                       " WHERE N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA\n"
                       "   AND I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
                       "   AND I.CODIGO_MATERIAL = :CODIGO_MATERIAL\n"
                       " ORDER BY I.SEQUENCIAL_ITEM_ENTRADA"));

    // Complement links are typed by users: a chain that leads back to an
    // invoice already seen ends there.
    std::set<double> vistas{elo.nota};
    for (EloNota proximo = elo; Proximo(complementar, proximo) && vistas.insert(proximo.nota).second;)
        elo = proximo;

    double soma = 0, quantidade = 0;
    vistas.clear();
    for (;;) {
        vistas.insert(elo.nota);
        if (elo.nota != inicio) {
            itens.Close();
            itens.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetAsFloat(elo.nota);
            itens.ParamByName(QStringLiteral("CODIGO_MATERIAL")).SetValue(Item("CODIGO_MATERIAL").Value());
            itens.Open();
            if (!itens.IsEmpty())
                soma = r2(ValorLiquidoItem(itens, quantidade) + soma);
        } else {
            Item("CODIGO_EMPRESA").SetValue(Cabecalho("CODIGO_EMPRESA").Value());
            Item("TOTAL_PRODUTOS_NOTA").SetValue(Cabecalho("TOTAL_PRODUTOS").Value());
            Item("DESCONTOS_NOTA").SetValue(Cabecalho("DESCONTOS").Value());
            Item("DESPESAS_ACESSORIAS_NOTA").SetValue(Cabecalho("DESPESAS_ACESSORIAS").Value());
            Item("FRETE_NOTA").SetValue(Cabecalho("FRETE").Value());
            soma = r2(ValorLiquidoItem(*MainTable, quantidade) + soma);
        }
        EloNota anterior = elo;
        if (!Proximo(origem, anterior) || vistas.count(anterior.nota))
            break;
        elo = anterior;
    }
    if (quantidade == 0)
        quantidade = 1;
    Custo_medio_unit_old = ItemValor("VALOR_UNITARIO");
    Item("VALOR_UNITARIO").SetAsFloat(soma / quantidade);
    Custo_medio_unit_new = ItemValor("VALOR_UNITARIO");
    if (Custo_medio_unit_new > 0)
        Base_Depreciacao_Bem();
}

// ---- Exits of the value edits

namespace {

bool Editavel(const ui::DataEdit* e)
{
    return e->isEnabled() && !ui::isReadOnly(e);
}

} // namespace

void TF_Nota_Entrada_Detalhe_Item_Novo::CancelaLiberacoes(std::initializer_list<ui::DataCheckBox*> boxes)
{
    for (ui::DataCheckBox* b : boxes)
        CancelaLiberacao(b);
}

TF_Nota_Entrada_Detalhe_Item_Novo::Recalculo
TF_Nota_Entrada_Detalhe_Item_Novo::RecalculoValores(bool mudou) const
{
    Recalculo r;
    r.base = Livre(chkLiberadaBaseICMS);
    r.valor_imposto = Livre(chkLiberadoICMS);
    r.valor_ipi = Livre(chkLiberadoIPI);
    r.valor_pis = Livre(chkLiberadoPIS);
    r.valor_cofins = Livre(chkLiberadoCOFINS);
    r.valor_iss = Livre(chkLiberadoISS);
    r.base_ipi = r.base_pis_cofins = r.base_iss = mudou;
    return r;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit3Exit(QObject*)
{
    if (!Editavel(DBEdit3))
        return;
    const bool mudou = Mudou(QStringLiteral("VALOR_UNITARIO_ITEM"));
    Valor_Total_Item();
    Valor_Total();
    Valor_Unitario();
    if (mudou)
        CancelaLiberacoes({chkLiberadaBaseICMS, chkLiberadoICMS, chkLiberadoIPI, chkLiberadoCOFINS,
                           chkLiberadoPIS, chkLiberadoISS, chkLiberadaValorDesoneracao});
    VerificaSituacao(RecalculoValores(mudou));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit12Exit(QObject*)
{
    if (!Editavel(DBEdit12))
        return;
    const bool mudou = Mudou(QStringLiteral("PERCENTUAL_DESCONTO_ITEM"));
    Valor_Total_Item();
    Valor_Total();
    Valor_Unitario();
    if (mudou)
        CancelaLiberacoes({chkLiberadaBaseICMS, chkLiberadoICMS, chkLiberadoIPI, chkLiberadoCOFINS,
                           chkLiberadoPIS, chkLiberadoISS});
    VerificaSituacao(RecalculoValores(mudou));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit14Exit(QObject*)
{
    if (!Editavel(DBEdit14))
        return;
    const bool mudou = Mudou(QStringLiteral("VALOR_MERCADORIA"));
    Valor_Total();
    if (Editor.Estoque == 1) {
        Valor_Unitario();
        Valor_Unitario_Item();
    }
    if (mudou)
        CancelaLiberacoes({chkLiberadaBaseICMS, chkLiberadoICMS, chkLiberadoIPI, chkLiberadoCOFINS,
                           chkLiberadoPIS, chkLiberadoISS});
    VerificaSituacao(RecalculoValores(mudou));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit15Exit(QObject*)
{
    if (!Editavel(DBEdit15))
        return;
    const bool mudou = Mudou(QStringLiteral("VALOR_IPI"));
    Valor_Total();
    Valor_Unitario();
    if (mudou)
        CancelaLiberacoes({chkLiberadaBaseICMS, chkLiberadoICMS, chkLiberadoIPI});
    Recalculo r;
    r.base = Livre(chkLiberadaBaseICMS);
    r.valor_imposto = Livre(chkLiberadoICMS);
    r.base_ipi = mudou;
    r.valor_ipi = Livre(chkLiberadoIPI);
    VerificaSituacao(r);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit17Exit(QObject*)
{
    if (!Editavel(DBEdit17))
        return;
    const bool mudou = Mudou(QStringLiteral("VALOR_DESCONTO_ITEM"));
    if (mudou) {
        configurarCampoDesconto(ItemValor("SEQUENCIAL_ITEM_ENTRADA"), ItemValor("VALOR_DESCONTO_ITEM"),
                                QStringLiteral("S"));
        Valor_Total_Item();
        Valor_Total();
        Valor_Unitario();
        CancelaLiberacoes({chkLiberadaBaseICMS, chkLiberadoICMS, chkLiberadoIPI, chkLiberadoCOFINS,
                           chkLiberadoPIS, chkLiberadoISS});
    }
    VerificaSituacao(RecalculoValores(mudou));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit4Exit(QObject*)
{
    Valor_Unitario();
    if (Mudou(QStringLiteral("ICMS")))
        CancelaLiberacao(chkLiberadoICMS);
    Recalculo r;
    r.valor_imposto = Livre(chkLiberadoICMS);
    VerificaSituacao(r);
    if (CategoriaMantemAliquota() && Item("CODIGO_SITUACAO_TRIBUTARIA").AsString() == u"090") {
        if (!vImpostoEntradaAutomatico)
            Habilita(DBEdit4, true);
        Habilita(DBEdit43, true);
        chkLiberadoICMS->setEnabled(true);
    }
    ConfiguraDesoneracao(Edt_AliquotaDesoneracao, Edt_ValorDesoneracao, chkLiberadaValorDesoneracao,
                         Q_Categoria.FieldByName(QStringLiteral("POSSUI_REGIME_ESPECIAL")).AsFloat());
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit5Exit(QObject*)
{
    if (Mudou(QStringLiteral("IPI")))
        CancelaLiberacao(chkLiberadoIPI);
    Recalculo r;
    r.valor_ipi = Livre(chkLiberadoIPI);
    VerificaSituacao(r);
    Valor_Unitario();
}
