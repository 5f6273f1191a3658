// The item's material: what the material decides (name, units, fiscal
// classification, warehouse, cost discount, batch and direct-application
// flags, IVA parameters) and the entry-tax rules applied through the tax
// edits, as if typed.
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_FiscalBanco.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Itens.h"
#include "module/invoice_items/U_Item_Entrada_Auxiliares.h"
#include "module/invoice_items/U_MsgRegraNaoLocalizada.h"
#include "module/invoice_items/U_RegraImpostoEntrada.h"
#include "platform/db/Database.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataLookupCombo.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QToolButton>

#include <exception>
#include <memory>

namespace {

// A rule's column as an integer; 0 when it is not a number.
int Inteiro(const rtl::Variant& v)
{
    bool ok = false;
    const double d = v.toString().toDouble(&ok);
    return ok ? int(d) : 0;
}

double Numero(const rtl::Variant& v)
{
    bool ok = false;
    const double d = v.toString().toDouble(&ok);
    return ok ? d : 0;
}

const rtl::Variant& Coluna(const TRetornaRegra& regra, std::size_t i)
{
    static const rtl::Variant nulo;
    return i < regra.size() ? regra[i] : nulo;
}

} // namespace

// ---- Applying a value through an edit

void TF_Nota_Entrada_Detalhe_Item_Novo::DefinePorEdit(ui::DataEdit* edit, const rtl::Variant& valor)
{
    if (ui::ControlEvents* ev = ui::findEvents(edit); ev && ev->OnEnter)
        ev->OnEnter(edit);
    edit->Field()->SetValue(valor);
    if (ui::ControlEvents* ev = ui::findEvents(edit); ev && ev->OnExit)
        ev->OnExit(edit);
}

// A rule's value above 0 is applied and its edit locked; 0 or null leaves
// the field and opens the edit.
void TF_Nota_Entrada_Detalhe_Item_Novo::AplicaValorRegra(ui::DataEdit* edit, const rtl::Variant& valor,
                                                         QWidget* botao)
{
    const bool aplica = Numero(valor) > 0;
    if (aplica)
        DefinePorEdit(edit, Numero(valor));
    Habilita(edit, !aplica);
    if (botao)
        botao->setEnabled(!aplica);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::AplicaCodigoRegra(ui::DataEdit* edit, const rtl::Variant& valor,
                                                          QWidget* botao)
{
    const QString texto = valor.isNull() ? QString() : valor.toString().trimmed();
    if (!texto.isEmpty())
        DefinePorEdit(edit, texto);
    Habilita(edit, texto.isEmpty());
    if (botao)
        botao->setEnabled(texto.isEmpty());
}

void TF_Nota_Entrada_Detalhe_Item_Novo::AplicaCreditoRegra(const char* coluna, const rtl::Variant& valor,
                                                           ui::DataCheckBox* box)
{
    const int credito = Inteiro(valor);
    Item(coluna).SetAsInteger(credito);
    if (credito > 0) {
        Valor_Unitario();
        box->setEnabled(false);
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::AplicaRegraICMS(const TRetornaRegra& r)
{
    Item("ID_PARAMETRO_IMP_ENT_ICMS").SetValue(Coluna(r, 0));
    AplicaValorRegra(DBEdit18, Coluna(r, 8), b_cfop);
    AplicaCodigoRegra(DBEdit20, Coluna(r, 9), b_STributaria);
    AplicaValorRegra(DBEdit4, Coluna(r, 10));
    if (SituacaoTributariaMonofasica(Item("CODIGO_SITUACAO_TRIBUTARIA").AsString())) {
        BuscaAdremIcms(v_aliquota_adrem_icms, v_indice_mistura, ItemValor("CODIGO_MATERIAL"),
                       Cabecalho("DATA_ENTRADA").AsDateTime());
        Item("PERCENTUAL_INDICE_MISTURA").SetAsFloat(v_indice_mistura);
    }
    AplicaValorRegra(DBEdit16, Coluna(r, 11));
    AplicaValorRegra(edtIcmsDiferido, Coluna(r, 15));
    if (Numero(Coluna(r, 21)) != 0) {
        DefinePorEdit(DBEdit45, Numero(Coluna(r, 21)));
        Habilita(DBEdit45, false);
    }
    if (Numero(Coluna(r, 14)) > 0)
        Item("ALIQUOTA_REDUCAO_ICMS_ST").SetAsFloat(Numero(Coluna(r, 14)));
    Habilita(DbEdtAliquotaRedAproveitamentoICMSST, !(Numero(Coluna(r, 14)) > 0));
    if (Numero(Coluna(r, 13)) > 0)
        Item("ALIQUOTA_ICMS_ST").SetAsFloat(Numero(Coluna(r, 13)));
    Habilita(DbEdtAliquotaAproveitamentoICMSST, !(Numero(Coluna(r, 13)) > 0));
    AplicaCreditoRegra("CREDITA_ICMS", Coluna(r, 22), cbIcms);
    AplicaCreditoRegra("CREDITA_ICMS_ST", Coluna(r, 23), CBICMSST);
    AplicaCreditoRegra("CREDITA_DIFERENCIAL_ALIQUOTA", Coluna(r, 24), cbxDifAliquota);
    const rtl::Variant& formato = Coluna(r, 25);
    Item("FORMATO_ICMS_ST_RETIDO")
        .SetValue(formato.isNull() || formato.toString().isEmpty() ? rtl::Variant() : formato);
    if (!formato.isNull() && !formato.toString().isEmpty()) {
        Recalculo nada;
        VerificaSituacao(nada);
        DbEdtValorSAproveitamentoICMSSTExit(DbEdtValorSAproveitamentoICMSST);
        Habilita(DBLCBFormatoICMSST, false);
    }
    if (Numero(Coluna(r, 26)) != 0) {
        Item("ALIQUOTA_ESTADO_ORIGEM").SetAsFloat(Numero(Coluna(r, 26)));
        Habilita(Edt_AliquotaEstadoOrigem, false);
    }
    if (Numero(Coluna(r, 27)) != 0) {
        Item("ALIQUOTA_ICMS_INTERNO").SetAsFloat(Numero(Coluna(r, 27)));
        Habilita(DBEdit37, false);
    }
    const char* const monofasicos[] = {"MOTREDADREM", "ADREMICMSRETEN", "ADREMICMSRET", "PERCENTUAL_DESTINO"};
    for (std::size_t i = 0; i < 4; ++i)
        if (Numero(Coluna(r, 28 + i)) > 0)
            Item(monofasicos[i]).SetAsFloat(Numero(Coluna(r, 28 + i)));
    if (SituacaoTributariaMonofasica(Item("CODIGO_SITUACAO_TRIBUTARIA").AsString()))
        AplicaTributacaoMonofasica();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::AplicaRegraIPI(const TRetornaRegra& r)
{
    Item("ID_PARAMETRO_IMP_ENT_IPI").SetValue(Coluna(r, 0));
    AplicaCodigoRegra(DBEdit38, Coluna(r, 5), SpeedButton11);
    AplicaValorRegra(DBEdit5, Coluna(r, 6));
    AplicaCreditoRegra("CREDITA_IPI", Coluna(r, 12), cbIpi);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::AplicaRegraPISCOFINS(const TRetornaRegra& r)
{
    Item("ID_PARAMETRO_IMP_ENT_PISCOFINS").SetValue(Coluna(r, 0));
    for (auto [edit, i] : {std::pair{DBEdit49, 6}, std::pair{DBEdit50, 7}}) {
        const bool aplica = Numero(Coluna(r, std::size_t(i))) > 0;
        if (aplica) {
            edit->Field()->SetAsFloat(Numero(Coluna(r, std::size_t(i))));
            ui::events(edit).OnExit(edit);
        }
        Habilita(edit, !aplica);
    }
    AplicaCodigoRegra(DBEdit51, Coluna(r, 8), b_sit_pis_cofins);
    AplicaValorRegra(DBEdit53, Coluna(r, 9));
    AplicaValorRegra(DBEdit54, Coluna(r, 10));
    AplicaCreditoRegra("CREDITA_PIS", Coluna(r, 17), cbPis);
    AplicaCreditoRegra("CREDITA_COFINS", Coluna(r, 18), cbCofins);
}

QList<QWidget*> TF_Nota_Entrada_Detalhe_Item_Novo::CamposRegras() const
{
    return {DBEdit18,
            b_cfop,
            DBEdit20,
            b_STributaria,
            DBEdit4,
            DBEdit16,
            edtIcmsDiferido,
            DBEdit45,
            DBEdit37,
            DbEdtAliquotaAproveitamentoICMSST,
            DbEdtAliquotaRedAproveitamentoICMSST,
            Edt_AliquotaEstadoOrigem,
            DBLCBFormatoICMSST,
            DBEdit38,
            SpeedButton11,
            DBEdit5,
            DBEdit49,
            b_base_credito,
            DBEdit50,
            b_tipo_credito,
            DBEdit51,
            b_sit_pis_cofins,
            DBEdit53,
            DBEdit54,
            DBEdit55};
}

void TF_Nota_Entrada_Detalhe_Item_Novo::BloqueiaTributacaoRegras()
{
    for (QWidget* w : CamposRegras())
        Habilita(w, false);
    // The rules decide the credits too.
    for (QWidget* box : {cbIcms, cbIpi, cbPis, cbCofins, CBICMSST, cbxDifAliquota})
        box->setEnabled(false);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::LimpaTributacaoRegras()
{
    if (ItemEditando())
        for (const char* nome : {"CODIGO_NATUREZA_OPERACAO",
                                 "DESCRICAO_NATUREZA_OPERACAO",
                                 "CODIGO_SITUACAO_TRIBUTARIA",
                                 "DESCRICAO_SITUACAO_TRIBUTARIA",
                                 "ICMS",
                                 "REDUCAO_ICMS",
                                 "ICMS_DIFERIDO",
                                 "DIFERENCIAL_ALIQUOTA",
                                 "ALIQUOTA_ICMS_INTERNO",
                                 "ALIQUOTA_ICMS_ST",
                                 "ALIQUOTA_REDUCAO_ICMS_ST",
                                 "ALIQUOTA_ESTADO_ORIGEM",
                                 "FORMATO_ICMS_ST_RETIDO",
                                 "SITUACAO_TRIBUTARIA_IPI",
                                 "DESCRICAO_SITUACAO_IPI",
                                 "IPI",
                                 "CODIGO_BASE_CREDITO",
                                 "DESCRICAO_BASE_CREDITO",
                                 "CODIGO_TIPO_CREDITO",
                                 "DESCRICAO_TIPO_CREDITO",
                                 "SITUACAO_TRIBUTARIA_PIS",
                                 "SITUACAO_TRIBUTARIA_COFINS",
                                 "DESCRICAO_SITUACAO_PIS_COFINS",
                                 "ALIQUOTA_PERCENTUAL_PIS",
                                 "ALIQUOTA_PERCENTUAL_COFINS",
                                 "CREDITO_PRESUMIDO_PIS_COFINS"})
            Item(nome).Clear();
    for (QWidget* w : CamposRegras())
        Habilita(w, false);
}

// ---- The material exit

double TF_Nota_Entrada_Detalhe_Item_Novo::Contraparte()
{
    const bool fornecedor = Cabecalho("CODIGO_FORNECEDOR").AsFloat() != 0;
    auto q = Consulta(
        fornecedor ? QStringLiteral("SELECT E.ID_ENTIDADE FROM KORDA_MAT.FORNECEDOR F, KORDA_VEN.ENTIDADE E\n"
                                    " WHERE E.ID_ENTIDADE = F.ID_ENTIDADE\n"
                                    "   AND F.CODIGO_FORNECEDOR = :CODIGO")
                   : QStringLiteral("SELECT E.ID_ENTIDADE FROM KORDA_FIN.CLIENTE C, KORDA_VEN.ENTIDADE E\n"
                                    " WHERE E.ID_ENTIDADE = C.ID_ENTIDADE\n"
                                    "   AND C.CODIGO_CLIENTE = :CODIGO"));
    q->ParamByName(QStringLiteral("CODIGO"))
        .SetValue(Cabecalho(fornecedor ? "CODIGO_FORNECEDOR" : "CODIGO_CLIENTE").Value());
    q->Open();
    return q->IsEmpty() ? 0 : q->Fields(0).AsFloat();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::PreencheMaterial()
{
    const rtl::Variant material = Item("CODIGO_MATERIAL").Value();
    auto existe =
        Consulta(QStringLiteral("SELECT SITUACAO FROM KORDA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :CODIGO"));
    existe->ParamByName(QStringLiteral("CODIGO")).SetValue(material);
    existe->Open();
    if (existe->IsEmpty()) {
        Erro(QStringLiteral("Código Informado não é um material cadastrado!"));
        Foca(DBEdit1);
        rtl::Abort();
    }
    if (existe->Fields(0).AsString() == u"B")
        ui::MessageDlg(QStringLiteral("Código informado pertence a um material Bloqueado, verifique!"),
                       ui::mtInformation, ui::mbOK);

    auto dados = Consulta(QStringLiteral(
        "SELECT M.NOME, M.CODIGO_UNIDADE_MEDIDA, U.DESCRICAO DESC_UNIDADE, M.DESTACA_IPI_BASE_CALCULO_ICMS,\n"
        "       M.ID_CLASSIFICACAO_FISCAL, KORDA.SO_NUMERO(CF.CODIGO_NCM) NCM, CF.CODIGO_NCM,\n"
        "       CASE WHEN EXISTS (SELECT 1 FROM KORDA_VEN.PRODUTO P, KORDA_VEN.COMPOSICAO C\n"
        "                          WHERE C.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO\n"
        "                            AND P.CODIGO_MATERIAL = M.CODIGO_MATERIAL) THEN 1 ELSE 0 END "
        "POSSUI_COMPOSICAO,\n"
        "       NVL((SELECT MAX(P.INDICE_MISTURA) FROM KORDA_VEN.PRODUTO P\n"
        "             WHERE P.CODIGO_MATERIAL = M.CODIGO_MATERIAL), 0) INDICE_MISTURA,\n"
        "       M.CODIGO_PRODUTO_ANP\n"
        "  FROM KORDA_MAT.MATERIAL M\n"
        "  LEFT JOIN KORDA_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = "
        "M.ID_CLASSIFICACAO_FISCAL\n"
        "  LEFT JOIN KORDA_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = M.CODIGO_UNIDADE_MEDIDA\n"
        " WHERE M.CODIGO_MATERIAL = :CODIGO"));
    dados->ParamByName(QStringLiteral("CODIGO")).SetValue(material);
    dados->Open();
    if (!dados->IsEmpty()) {
        Item("NOME_MATERIAL").SetValue(dados->FieldByName(QStringLiteral("NOME")).Value());
        Item("UNIDADE_ENTRADA").SetValue(dados->FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).Value());
        Item("DESC_UNIDADE_ENTRADA").SetValue(dados->FieldByName(QStringLiteral("DESC_UNIDADE")).Value());
        for (const char* nome : {"DESTACA_IPI_BASE_CALCULO_ICMS", "CODIGO_NCM", "NCM", "POSSUI_COMPOSICAO",
                                 "ID_CLASSIFICACAO_FISCAL", "CODIGO_PRODUTO_ANP"})
            Item(nome).SetValue(dados->FieldByName(QString::fromUtf8(nome)).Value());
        Item("PERCENTUAL_INDICE_MISTURA")
            .SetValue(dados->FieldByName(QStringLiteral("INDICE_MISTURA")).Value());
    }
    if (PaisEmpresa() == 5860)
        PreencheIva();
    UnidadeCompra();
    reabreUnidade();

    const bool novo = MainTable->State() == db::DataSetState::Insert;
    if (novo && Item("CODIGO_MATERIAL").AsFloat() != 0)
        AlmoxarifadoPadrao();
    ConfiguraTributacaoMonofasica(MaterialMonofasico());
    if (SituacaoTributariaMonofasica(Item("CODIGO_SITUACAO_TRIBUTARIA").AsString()))
        BuscaAdremIcms(v_aliquota_adrem_icms, v_indice_mistura, ItemValor("CODIGO_MATERIAL"),
                       Cabecalho("DATA_ENTRADA").AsDateTime());
    if (novo)
        DescontoCustoPadrao();
    if (ItemEditando() && Cabecalho("TRANSFERENCIA").AsInteger() == 0) {
        auto m = Consulta(QStringLiteral("SELECT UTILIZA_LOTE_VALIDADE, TIPO_MATERIAL, APLICACAO_DIRETA\n"
                                         "  FROM KORDA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :CODIGO"));
        m->ParamByName(QStringLiteral("CODIGO")).SetValue(material);
        m->Open();
        const QString lote = m->Fields(0).AsString();
        PageControl1->setTabVisible(QStringLiteral("TS_LoteValidade"), lote == u"S");
        Item("UTILIZA_LOTE_VALIDADE").SetValue(m->Fields(0).Value());
        if (m->Fields(1).AsString() == u"S")
            Item("APLICACAO_DIRETA").SetAsInteger(1);
        cbTipoAplicacao->setEnabled(Item("APLICACAO_DIRETA").AsInteger() != 1);
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::reabreUnidade()
{
    Q_Unidade.Close();
    Q_Unidade.ParamByName(QStringLiteral("UNIDADE_MEDIDA_CONVERSAO"))
        .SetValue(Item("UNIDADE_ENTRADA").Value());
    Q_Unidade.ParamByName(QStringLiteral("CODIGO_MATERIAL")).SetValue(Item("CODIGO_MATERIAL").Value());
    Q_Unidade.Open();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::PreencheIva()
{
    auto q = Consulta(QStringLiteral(
        "SELECT IVA_CODIGO_CFOP, IVA_RUBRO, IVA_INCISO, IVA_CAIXA, IVA_ALIQUOTA FROM KORDA_MAT.MATERIAL\n"
        " WHERE CODIGO_MATERIAL = :CODIGO\n"
        "   AND IVA_CODIGO_CFOP IS NOT NULL AND IVA_RUBRO IS NOT NULL AND IVA_INCISO IS NOT NULL\n"
        "   AND IVA_CAIXA IS NOT NULL AND IVA_ALIQUOTA IS NOT NULL"));
    q->ParamByName(QStringLiteral("CODIGO")).SetValue(Item("CODIGO_MATERIAL").Value());
    q->Open();
    if (q->IsEmpty()) {
        Erro(QStringLiteral("ATENÇÃO! \rO Produto informado ") + Item("CODIGO_MATERIAL").AsString() +
             QStringLiteral(" - ") + Item("NOME_MATERIAL").AsString() + QStringLiteral("\r") +
             QStringLiteral(" não possui Parametros IVA cadastrado para o mesmo! Por favor, verifique!"));
        Foca(DBEdit1);
        return;
    }
    Item("CODIGO_NATUREZA_OPERACAO").SetValue(q->Fields(0).Value());
    Item("CODIGO_SITUACAO_TRIBUTARIA").SetValue(q->Fields(1).Value());
    Item("IVA_INCISO").SetValue(q->Fields(2).Value());
    Item("IVA_CAIXA").SetValue(q->Fields(3).Value());
    Item("ICMS").SetValue(q->Fields(4).Value());
    DBEdit18Exit(DBEdit18);
    for (QWidget* w : {static_cast<QWidget*>(DBEdit18), static_cast<QWidget*>(b_cfop),
                       static_cast<QWidget*>(DBEditIvaInciso), static_cast<QWidget*>(DBEditIvaCaixa)})
        w->setEnabled(false);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::AlmoxarifadoPadrao()
{
    const rtl::Variant material = Item("CODIGO_MATERIAL").Value();
    const rtl::Variant empresa = Cabecalho("CODIGO_EMPRESA").Value();
    auto proprio = Consulta(QStringLiteral("SELECT M.CODIGO_ALMOXARIFADO,\n"
                                           "       (SELECT COUNT(*) FROM KORDA_MAT.V_ALMOXARIFADO A\n"
                                           "         WHERE A.CODIGO_ALMOXARIFADO = M.CODIGO_ALMOXARIFADO AND "
                                           "A.CODIGO_EMPRESA = :EMPRESA) DA_EMPRESA\n"
                                           "  FROM KORDA_MAT.MATERIAL M WHERE M.CODIGO_MATERIAL = :CODIGO"));
    proprio->ParamByName(QStringLiteral("EMPRESA")).SetValue(empresa);
    proprio->ParamByName(QStringLiteral("CODIGO")).SetValue(material);
    proprio->Open();
    rtl::Variant almoxarifado = proprio->IsEmpty() ? rtl::Variant() : proprio->Fields(0).Value();
    if (!proprio->IsEmpty() && proprio->Fields(1).AsInteger() == 0) {
        auto estoque =
            Consulta(QStringLiteral("SELECT NVL(MIN(E.CODIGO_ALMOXARIFADO), :PROPRIO)\n"
                                    "  FROM KORDA_MAT.ESTOQUE E, KORDA_MAT.V_ALMOXARIFADO A\n"
                                    " WHERE A.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO\n"
                                    "   AND E.CODIGO_MATERIAL = :CODIGO AND E.ATIVO = '1'\n"
                                    "   AND (A.CODIGO_EMPRESA = :EMPRESA OR A.CODIGO_EMPRESA IS NULL)"));
        estoque->ParamByName(QStringLiteral("PROPRIO")).SetValue(almoxarifado);
        estoque->ParamByName(QStringLiteral("CODIGO")).SetValue(material);
        estoque->ParamByName(QStringLiteral("EMPRESA")).SetValue(empresa);
        estoque->Open();
        almoxarifado = estoque->IsEmpty() ? rtl::Variant() : estoque->Fields(0).Value();
    }
    if (almoxarifado.isNull()) {
        Erro(QStringLiteral("Este material não possui almoxarifado !"));
        Foca(DBEdit1);
        rtl::Abort();
    }
    Item("CODIGO_ALMOXARIFADO").SetValue(almoxarifado);
    DBEdit11Exit(DBEdit11);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DescontoCustoPadrao()
{
    auto q = Consulta(QStringLiteral(
        "SELECT NVL(PM.DESCONTO_AUTOMATICO_CUSTO, 0), NVL(PM.PERCENTUAL_DESCONTO_CUSTO, 0),\n"
        "       NVL((SELECT MAX(P.SUBSTITUICAO_PIS_COFINS) FROM KORDA_VEN.PRODUTO P, KORDA_MAT.MATERIAL M\n"
        "             WHERE P.CODIGO_MATERIAL = M.CODIGO_MATERIAL\n"
        "               AND P.CODIGO_UNIDADE_MEDIDA = M.CODIGO_UNIDADE_MEDIDA\n"
        "               AND M.CODIGO_MATERIAL = :CODIGO), 0)\n"
        "  FROM KORDA_MAT.PARAMETRO_MATERIAIS PM WHERE PM.CODIGO_EMPRESA = :EMPRESA"));
    q->ParamByName(QStringLiteral("CODIGO")).SetValue(Item("CODIGO_MATERIAL").Value());
    q->ParamByName(QStringLiteral("EMPRESA")).SetValue(Cabecalho("CODIGO_EMPRESA").Value());
    q->Open();
    if (q->IsEmpty() || q->Fields(0).AsInteger() != 1)
        return;
    Item("PERCENTUAL_DESCONTO").SetAsFloat(q->Fields(2).AsFloat() != 0 ? 0 : q->Fields(1).AsFloat());
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit1Exit(QObject*)
{
    if (DBEdit1->text().trimmed().isEmpty() || !ItemEditando())
        return;
    if (DataSetAlterado(MainTable))
        PreencheMaterial();

    VerificaImpostoEntradaAutomatico();
    if (vImpostoEntradaAutomatico) {
        const double contraparte = Contraparte();
        const int categoria = int(Cabecalho("SEQUENCIAL_CATEGORIA_ENTRADA").AsInteger());
        const int classificacao = int(Item("ID_CLASSIFICACAO_FISCAL").AsInteger());
        const int enquadramento = int(Cabecalho("ENQUADRAMENTO").AsInteger());
        const double entrada = Cabecalho("DATA_ENTRADA").AsDateTime();
        bool faltaIcms = false, faltaIpi = false, faltaPis = false;
        const auto etapa = [&](const QString& mensagem, bool foca, auto&& passo) {
            try {
                passo();
            } catch (const rtl::AbortException&) {
                throw;
            } catch (const std::exception& e) {
                Erro(mensagem + QString::fromUtf8(e.what()));
                LimpaTributacaoRegras();
                if (foca)
                    Foca(DBEdit1);
                rtl::Abort();
            }
        };
        etapa(QStringLiteral(
                  "Ocorreu um erro ao buscar as Regras de Impostos de ICMS para entrada desse produto: \r"),
              true, [&] {
                  const TRetornaRegra r =
                      BuscaRegraImpostoICMS(categoria, Cabecalho("UF_CLIENTE_FORNECEDOR").AsString(),
                                            Cabecalho("UF_EMPRESA").AsString(),
                                            int(Cabecalho("NATUREZA_ESTABELECIMENTO").AsInteger()),
                                            enquadramento, classificacao, entrada);
                  if (RegraEncontrada(r))
                      AplicaRegraICMS(r);
                  else
                      faltaIcms = true;
              });
        etapa(QStringLiteral(
                  "Ocorreu um erro ao buscar as Regras de impostos de IPI para entrada desse produto: \r"),
              false, [&] {
                  const TRetornaRegra r =
                      BuscaRegraImpostoIPI(categoria, classificacao, int(contraparte), entrada);
                  if (RegraEncontrada(r))
                      AplicaRegraIPI(r);
                  else
                      faltaIpi = true;
              });
        etapa(QStringLiteral("Ocorreu um erro ao buscar as Regras de impostos de PIS/COFINS para entrada "
                             "desse produto: \r"),
              true, [&] {
                  const TRetornaRegra r = BuscaRegraImpostoPISCOFINS(categoria, classificacao, enquadramento,
                                                                     int(contraparte), entrada);
                  if (RegraEncontrada(r))
                      AplicaRegraPISCOFINS(r);
                  else
                      faltaPis = true;
              });
        if (faltaIcms || faltaIpi || faltaPis) {
            F_MsgRegraNaoLocalizada = new TF_MsgRegraNaoLocalizada(*this, this);
            std::unique_ptr<TF_MsgRegraNaoLocalizada> dono(F_MsgRegraNaoLocalizada);
            struct Limpa {
                ~Limpa() { F_MsgRegraNaoLocalizada = nullptr; }
            } limpa;
            F_MsgRegraNaoLocalizada->ChamaTela(faltaIcms, faltaIpi, faltaPis);
            dono.reset();
            LimpaTributacaoRegras();
            Foca(DBEdit1);
            return;
        }
    }
    VerificaAplicacaoDireta();
    AjustaForm();
    if (MainTable->State() == db::DataSetState::Insert &&
        PageControl1->isTabVisible(QStringLiteral("TS_DistribuicaoFinanceira")))
        PageControl1->setActivePage(QStringLiteral("TS_DistribuicaoFinanceira"));
    AtualizaDiferencialAliquota();
    MarcaDiferencialAliquota();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit11Exit(QObject*)
{
    if (!DBEdit11->isEnabled() || ui::isReadOnly(DBEdit11) || !ItemEditando())
        return;
    if (Item("CODIGO_ALMOXARIFADO").AsFloat() <= 0) {
        Item("NOME_ALMOXARIFADO").Clear();
        return;
    }
    const double empresa = MainTable->State() == db::DataSetState::Insert
                               ? Cabecalho("CODIGO_EMPRESA").AsFloat()
                               : ItemValor("CODIGO_EMPRESA");
    const QString nome = Editor.Itens->ValidaAlmoxarifado(Item("CODIGO_ALMOXARIFADO").AsFloat(), empresa,
                                                          Item("CODIGO_MATERIAL").AsFloat());
    if (nome.isEmpty())
        rtl::Abort();
    Item("NOME_ALMOXARIFADO").SetAsString(nome);
}

// ---- Monophasic fuel ICMS

void TF_Nota_Entrada_Detalhe_Item_Novo::AplicaTributacaoMonofasica()
{
    const QString situacao = Item("CODIGO_SITUACAO_TRIBUTARIA").AsString();
    const QString d = situacao.right(2);
    double aliquota = 0, retencao = 0, anterior = 0, reducao = 0, motivo = 9, diferimento = 0, destino = 0,
           mistura = 0;
    if (Editor.solicita_boletim_ocorrencia == 1) {
        auto q = Consulta(QStringLiteral(
            "SELECT G.ALIQUOTA, G.ADREMICMSRET, G.REDUCAO, NVL(G.MOTREDADREM, 9), G.ICMS_DIFERIDO,\n"
            "       G.ALIQUOTA_DESTINO, P.INDICE_MISTURA\n"
            "  FROM KORDA_VEN.PRODUTO P, KORDA_VEN.ITEM_GRUPO_ICMS G\n"
            " WHERE G.SEQUENCIAL_GRUPO_ICMS = P.SEQUENCIAL_GRUPO_ICMS\n"
            "   AND P.CODIGO_MATERIAL = :CODIGO\n"
            "   AND G.DESTINO = :DESTINO\n"
            "   AND G.CODIGO_SITUACAO_TRIBUTARIA = :SITUACAO"));
        q->ParamByName(QStringLiteral("CODIGO")).SetValue(Item("CODIGO_MATERIAL").Value());
        q->ParamByName(QStringLiteral("DESTINO"))
            .SetAsString(RegiaoUFCliente(Cabecalho("CODIGO_CLIENTE").AsFloat()));
        q->ParamByName(QStringLiteral("SITUACAO")).SetAsString(situacao);
        q->Open();
        if (!q->IsEmpty()) {
            aliquota = retencao = q->Fields(0).AsFloat();
            anterior = q->Fields(1).AsFloat();
            reducao = q->Fields(2).AsFloat();
            motivo = q->Fields(3).AsFloat();
            diferimento = q->Fields(4).AsFloat();
            destino = q->Fields(5).AsFloat();
            mistura = q->Fields(6).AsFloat();
        }
    } else {
        BuscaAdremIcms(v_aliquota_adrem_icms, v_indice_mistura, ItemValor("CODIGO_MATERIAL"),
                       Cabecalho("DATA_ENTRADA").AsDateTime());
        aliquota = v_aliquota_adrem_icms;
        mistura = v_indice_mistura;
        reducao = ItemValor("REDUCAO_ICMS");
        diferimento = ItemValor("ICMS_DIFERIDO");
        anterior = vImpostoEntradaAutomatico ? ItemValor("ADREMICMSRET") : v_aliquota_adrem_icms;
        retencao = ItemValor("ADREMICMSRETEN");
        motivo = ItemValor("MOTREDADREM");
        destino = ItemValor("PERCENTUAL_DESTINO");
    }
    ConfiguraTributacaoMonofasica(MaterialMonofasico());
    if (!ItemEditando())
        return;
    const auto zera = [this](std::initializer_list<const char*> nomes) {
        for (const char* nome : nomes)
            Item(nome).SetAsFloat(0);
    };
    const auto dez = {"QBCMONORETEN",      "ADREMICMSRETEN", "VICMSMONORETEN",
                      "QBCMONORET",        "ADREMICMSRET",   "VICMSMONORET",
                      "VICMSMONOOP",       "VICMSMONODIF",   "PERCENTUAL_INDICE_MISTURA",
                      "PERCENTUAL_DESTINO"};
    if (!SituacaoTributariaMonofasica(situacao)) {
        Item("ICMS").SetAsFloat(0);
        zera(dez);
        Item("MOTREDADREM").SetAsInteger(9);
    } else if (d == u"02") {
        Item("ICMS").SetAsFloat(aliquota);
        zera(dez);
        Item("MOTREDADREM").SetAsInteger(9);
    } else if (d == u"15") {
        Item("ICMS").SetAsFloat(Redonda(4, aliquota - aliquota * reducao / 100));
        Item("ADREMICMSRETEN").SetAsFloat(Redonda(4, retencao));
        Item("REDUCAO_ICMS").SetAsFloat(reducao);
        Item("MOTREDADREM").SetAsFloat(motivo);
        Item("PERCENTUAL_INDICE_MISTURA").SetAsFloat(mistura);
        Item("PERCENTUAL_DESTINO").SetAsFloat(destino);
        zera({"QBCMONORET", "ADREMICMSRET", "VICMSMONORET", "VICMSMONOOP", "VICMSMONODIF"});
    } else if (d == u"53") {
        Item("ICMS").SetAsFloat(aliquota);
        Item("REDUCAO_ICMS").SetAsFloat(reducao);
        Item("ICMS_DIFERIDO").SetAsFloat(diferimento);
        Item("MOTREDADREM").SetAsInteger(9);
        zera(dez);
    } else if (d == u"61") {
        Item("ICMS").SetAsFloat(0);
        Item("ADREMICMSRET").SetAsFloat(anterior);
        Item("MOTREDADREM").SetAsInteger(9);
        zera({"QBCMONORETEN", "ADREMICMSRETEN", "VICMSMONORETEN", "VICMSMONOOP", "VICMSMONODIF",
              "PERCENTUAL_INDICE_MISTURA", "PERCENTUAL_DESTINO"});
    }
}

// ---- Presumed-credit PIS/COFINS rate

double TF_Nota_Entrada_Detalhe_Item_Novo::BuscaAliquotaPisCofins(db::Dataset& QueryItem, int Imposto)
{
    double presumido = 0, observacao = 0;
    try {
        auto q = Consulta(
            QStringLiteral("SELECT NVL((SELECT MAX(CF.CREDITO_PRESUMIDO_PIS_COFINS)\n"
                           "              FROM KORDA_VEN.PRODUTO P, KORDA_FIS.CLASSIFICACAO_FISCAL CF\n"
                           "             WHERE CF.ID_CLASSIFICACAO_FISCAL = P.ID_CLASSIFICACAO_FISCAL\n"
                           "               AND P.CODIGO_MATERIAL = M.CODIGO_MATERIAL\n"
                           "               AND CF.CREDITO_PRESUMIDO_PIS_COFINS IS NOT NULL),\n"
                           "           CF.CREDITO_PRESUMIDO_PIS_COFINS)\n"
                           "  FROM KORDA_MAT.MATERIAL M\n"
                           "  LEFT JOIN KORDA_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = "
                           "M.ID_CLASSIFICACAO_FISCAL\n"
                           " WHERE M.CODIGO_MATERIAL = :CODIGO"));
        q->ParamByName(QStringLiteral("CODIGO"))
            .SetValue(QueryItem.FieldByName(QStringLiteral("CODIGO_MATERIAL")).Value());
        q->Open();
        presumido = q->IsEmpty() ? 0 : q->Fields(0).AsFloat() / 100;
    } catch (const std::exception&) {
        presumido = 0;
    }
    try {
        auto q = Consulta(QStringLiteral("SELECT ALIQUOTA FROM KORDA_MAT.OBSERVACAO_IMPOSTO\n"
                                         " WHERE SEQUENCIAL_NATUREZA_OPERACAO = :CFOP\n"
                                         "   AND CODIGO_TIPO_IMPOSTO = :IMPOSTO\n"
                                         "   AND (CODIGO_EMPRESA = :EMPRESA OR CODIGO_EMPRESA IS NULL)\n"
                                         " ORDER BY CODIGO_EMPRESA"));
        q->ParamByName(QStringLiteral("CFOP"))
            .SetValue(QueryItem.FieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO")).Value());
        q->ParamByName(QStringLiteral("IMPOSTO")).SetAsInteger(Imposto);
        q->ParamByName(QStringLiteral("EMPRESA"))
            .SetValue(QueryItem.FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value());
        q->Open();
        observacao = q->IsEmpty() ? 0 : q->Fields(0).AsFloat();
    } catch (const std::exception&) {
        observacao = 0;
    }
    return presumido > 0 ? presumido * observacao / 100 : observacao / 100;
}
