#include "module/invoice_items/U_ValidaImpostoItem.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/invoice_items/U_Item_Entrada_Auxiliares.h"
#include "platform/db/Query.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/rtl/Rounding.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/Dialogs.h"

#include <cmath>
#include <functional>
#include <memory>

namespace {

double ValorDe(ui::DataEdit* edit)
{
    return edit && edit->Field() ? edit->Field()->AsFloat() : 0;
}

void Zera(ui::DataEdit* edit)
{
    if (!edit || !edit->Field())
        return;
    const db::DataSetState estado = edit->Field()->DataSet().State();
    if (estado == db::DataSetState::Edit || estado == db::DataSetState::Insert)
        edit->Field()->SetAsFloat(0);
}

// The rate edit (and its value) when the tax does not apply to the code.
void Desliga(ui::DataEdit* edit)
{
    if (!edit)
        return;
    Zera(edit);
    ui::setValueMode(edit, ui::ValueMode::NotApplicable);
}

void Liga(ui::DataEdit* edit)
{
    if (!edit)
        return;
    edit->setEnabled(true);
    ui::setReadOnly(edit, false);
    ui::setControlColor(edit, ui::clWindow);
}

// The value edit follows its release box: typed while checked, computed otherwise.
void SegueLibera(ui::DataEdit* valor, ui::DataCheckBox* libera)
{
    if (valor)
        ui::setValueMode(valor, libera->isChecked() ? ui::ValueMode::Released : ui::ValueMode::Computed);
}

void HabilitaLibera(ui::DataCheckBox* libera, bool habilita)
{
    libera->setEnabled(habilita);
    if (!habilita && libera->isChecked())
        libera->setChecked(false);
}

// The release boxes run the checks only for the edits' state: their
// refusals are not shown then.
bool g_mensagens = true;

struct Mensagens {
    bool antes;
    explicit Mensagens(bool mostra)
        : antes(g_mensagens)
    {
        g_mensagens = mostra;
    }
    ~Mensagens() { g_mensagens = antes; }
    Mensagens(const Mensagens&) = delete;
    Mensagens& operator=(const Mensagens&) = delete;
};

void Recusa(const QString& texto)
{
    if (g_mensagens)
        Erro(texto);
}

} // namespace

bool LiberaCampoValor(ui::DataEdit* Valor, ui::DataCheckBox* Libera)
{
    if (Libera)
        SegueLibera(Valor, Libera);
    return true;
}

bool LiberaCampoBase(ui::DataEdit* Base, ui::DataEdit* Aliquota, ui::DataEdit* Valor,
                     ui::DataCheckBox* Libera)
{
    if (!Libera)
        return true;
    const bool positivos = ValorDe(Base) > 0 && ValorDe(Aliquota) > 0;
    HabilitaLibera(Libera, positivos);
    if (Valor)
        ui::setValueMode(Valor, Libera->isChecked() && positivos ? ui::ValueMode::Released
                                                                 : ui::ValueMode::Computed);
    return true;
}

bool ValidaSituacaoICMS(const QString& CST, bool ConfereValores, ui::DataEdit* Aliquota,
                        double NotaTransferenciaICMS, ui::DataEdit* Valor, ui::DataCheckBox* Libera,
                        const QString& SequencialCategoriaEntrada, double PossuiRegimeEspecial, bool Mostra)
{
    const Mensagens mensagens(Mostra);
    bool Result = true;
    bool numero = false;
    const double categoria = SequencialCategoriaEntrada.trimmed().toDouble(&numero);
    auto cat =
        Consulta(QStringLiteral("select nvl(ressarcimento_st, 0) ressarcimento_st\n"
                                "  from KORDA_MAT.CATEGORIA_NOTA_ENTRADA\n"
                                " where sequencial_categoria_entrada = :sequencial_categoria_entrada"));
    cat->ParamByName(QStringLiteral("sequencial_categoria_entrada")).SetAsFloat(numero ? categoria : 0);
    cat->Open();
    const int ressarcimento = cat->IsEmpty() ? 0 : int(cat->Fields(0).AsInteger());

    auto st = Consulta(QStringLiteral("select codigo_tipo_tributacao, nvl(diferimento, 0) diferimento\n"
                                      "  from KORDA_FIS.SITUACAO_TRIBUTARIA\n"
                                      " where codigo_situacao_tributaria = :codigo_situacao_tributaria"));
    st->ParamByName(QStringLiteral("codigo_situacao_tributaria")).SetAsString(CST);
    st->Open();
    if (st->IsEmpty()) {
        Recusa(QStringLiteral("Código Situação Tributária de ICMS não cadastrado. Por Favor verifique!"));
        return false;
    }
    const int tipo = int(st->Fields(0).AsInteger());
    const int diferimento = int(st->Fields(1).AsInteger());
    if (ressarcimento == 0 && tipo == 1 && ConfereValores) {
        if (ValorDe(Aliquota) <= 0) {
            Recusa(QStringLiteral("A alíquota de ICMS deve ser maior que zero. Por favor verifique!"));
            Result = false;
        } else if (ValorDe(Valor) <= 0 && diferimento == 0) {
            Recusa(QStringLiteral("O valor de ICMS deve ser maior que zero. Por favor verifique!"));
            Result = false;
        }
    }
    const bool especial = NotaTransferenciaICMS == 1 || PossuiRegimeEspecial == 1;
    const bool codigo090 = CST == u"090";
    const bool desliga =
        tipo != 1 && ((!ConfereValores && NotaTransferenciaICMS == 0 && PossuiRegimeEspecial == 0) ||
                      (especial && !codigo090));
    if (desliga) {
        Desliga(Aliquota);
        Zera(Valor);
    } else
        Liga(Aliquota);
    if (Libera) {
        HabilitaLibera(Libera, tipo == 1 || (especial && codigo090));
        SegueLibera(Valor, Libera);
    }
    return Result;
}

bool ValidaSituacaoIPI(const QString& CST, bool ConfereValores, ui::DataEdit* Aliquota, ui::DataEdit* Valor,
                       ui::DataCheckBox* Libera, bool Mostra)
{
    const Mensagens mensagens(Mostra);
    auto st = Consulta(QStringLiteral("select operacao, codigo_tipo_tributacao,\n"
                                      "       nvl(tributado_aliquota_zero, 0) tributado_aliquota_zero\n"
                                      "  from KORDA_FIS.SITUACAO_TRIBUTARIA_IPI\n"
                                      " where codigo_situacao_ipi = :codigo_situacao_ipi"));
    st->ParamByName(QStringLiteral("codigo_situacao_ipi")).SetAsString(CST);
    st->Open();
    if (st->IsEmpty()) {
        Recusa(QStringLiteral("Código Situação Tributária de IPI não cadastrado. Por Favor verifique!"));
        return false;
    }
    if (st->Fields(0).AsString() != u"E") {
        Recusa(
            QStringLiteral("Código Situação Tributária de IPI informado não é de operações de entrada. Por "
                           "Favor verifique!"));
        return false;
    }
    const int tipo = int(st->Fields(1).AsInteger());
    const int zero = int(st->Fields(2).AsInteger());
    if (tipo == 1 && zero == 0 && ConfereValores) {
        if (ValorDe(Aliquota) <= 0) {
            Recusa(QStringLiteral("A alíquota de IPI deve ser maior que zero. Por favor verifique!"));
            return false;
        }
        if (ValorDe(Valor) <= 0) {
            Recusa(QStringLiteral("O valor de IPI deve ser maior que zero. Por favor verifique!"));
            return false;
        }
    }
    if ((tipo == 1 && zero != 1) || ConfereValores)
        Liga(Aliquota);
    else {
        Desliga(Aliquota);
        Zera(Valor);
    }
    if (Libera) {
        HabilitaLibera(Libera, tipo == 1);
        SegueLibera(Valor, Libera);
    }
    return true;
}

bool ValidaSituacaoPisCofins(const QString& CST, bool ConfereValores, ui::DataEdit* AliquotaPis,
                             ui::DataEdit* ValorPis, ui::DataEdit* AliquotaCofins, ui::DataEdit* ValorCofins,
                             ui::DataCheckBox* LiberaPis, ui::DataCheckBox* LiberaCofins, bool Mostra)
{
    const Mensagens mensagens(Mostra);
    bool Result = false;
    auto st = Consulta(QStringLiteral("select operacao, codigo_tipo_tributacao,\n"
                                      "       nvl(tributado_aliquota_zero, 0) tributado_aliquota_zero\n"
                                      "  from KORDA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS\n"
                                      " where codigo_situacao_pis_cofins = :codigo_situacao_pis_cofins"));
    st->ParamByName(QStringLiteral("codigo_situacao_pis_cofins")).SetAsString(CST);
    st->Open();
    if (st->IsEmpty()) {
        Recusa(
            QStringLiteral("Código Situação Tributária de PIS/Cofins não cadastrado. Por Favor verifique!"));
        return false;
    }
    const int tipo = int(st->Fields(1).AsInteger());
    const int zero = int(st->Fields(2).AsInteger());
    [&] {
        if (st->Fields(0).AsString() != u"E") {
            Recusa(QStringLiteral("Código Situação Tributária de PIS/Cofins informado não é de operações de "
                                  "entrada. Por Favor verifique!"));
            return;
        }
        if (tipo == 1 && zero == 0 && ConfereValores) {
            if (ValorDe(AliquotaPis) <= 0 || ValorDe(AliquotaCofins) <= 0) {
                Recusa(
                    QStringLiteral("A alíquota de PIS/Cofins deve ser maior que zero. Por favor verifique!"));
                return;
            }
            if (ValorDe(ValorPis) <= 0 || ValorDe(ValorCofins) <= 0) {
                Recusa(QStringLiteral("O valor de PIS/Cofins deve ser maior que zero. Por favor verifique!"));
                return;
            }
        }
        if (tipo == 2 || zero == 1) {
            for (ui::DataEdit* e : {AliquotaPis, ValorPis, AliquotaCofins, ValorCofins})
                Desliga(e);
            Result = true;
        } else if (tipo == 1 || tipo == 3) {
            for (ui::DataEdit* e : {AliquotaPis, ValorPis, AliquotaCofins, ValorCofins})
                Liga(e);
            Result = true;
        }
    }();
    const bool comAliquota = tipo == 1 || tipo == 3;
    if (LiberaPis) {
        HabilitaLibera(LiberaPis, comAliquota);
        SegueLibera(ValorPis, LiberaPis);
    }
    if (LiberaCofins) {
        HabilitaLibera(LiberaCofins, comAliquota);
        SegueLibera(ValorCofins, LiberaCofins);
    }
    return Result;
}

bool ValidaCfopEntrada(double CFOP)
{
    auto q = Consulta(QStringLiteral("select codigo_natureza_operacao, operacao\n"
                                     "  from KORDA_MAT.NATUREZA_OPERACAO\n"
                                     " where codigo_natureza_operacao = :codigo_natureza_operacao"));
    q->ParamByName(QStringLiteral("codigo_natureza_operacao")).SetAsFloat(CFOP);
    q->Open();
    if (q->IsEmpty()) {
        Erro(QStringLiteral("É necessário informar um CFOP válido! Por favor verifique!"));
        return false;
    }
    if (q->Fields(1).AsString() != u"E") {
        Erro(QStringLiteral("O CFOP informado não é de Entrada! Por favor, verifique! "));
        return false;
    }
    return true;
}

namespace {

bool ValidaCreditoCfop(ui::DataAware* Descricao, double CFOP, double Codigo, const QString& tabela,
                       const QString& tabelaCfop, const QString& coluna, const QString& mensagem)
{
    auto q = Consulta(
        QStringLiteral("/*PRG #1757*/ select c.") % coluna %
        QStringLiteral(" \"Código\", c.descricao \"Descrição\"\n  from KORDA_FIS.") % tabela %
        QStringLiteral(" c, KORDA_FIS.") % tabelaCfop % QStringLiteral(" f\n where f.") % coluna %
        QStringLiteral(" = c.") % coluna %
        QStringLiteral("\n   and f.codigo_natureza_operacao = :codigo_natureza_operacao\n   and c.") %
        coluna % QStringLiteral(" = :codigo\n order by 1"));
    q->ParamByName(QStringLiteral("codigo_natureza_operacao")).SetAsFloat(CFOP);
    q->ParamByName(QStringLiteral("codigo")).SetAsFloat(Codigo);
    q->Open();
    db::Field* campo = Descricao ? Descricao->Field() : nullptr;
    if (!q->IsEmpty()) {
        if (campo)
            campo->SetAsString(q->Fields(1).AsString());
        return true;
    }
    if (campo)
        campo->SetAsString(QString());
    Erro(mensagem % rtl::FloatToStr(CFOP) % QStringLiteral("! "));
    return false;
}

} // namespace

bool ValidaTipoCreditoCfop(ui::DataAware* Descricao, double CFOP, double TipoCredito)
{
    return ValidaCreditoCfop(Descricao, CFOP, TipoCredito, QStringLiteral("TIPO_CREDITO_PIS_COFINS"),
                             QStringLiteral("TIPO_CREDITO_CFOP"), QStringLiteral("codigo_tipo_credito"),
                             QStringLiteral("Tipo de Crédito não permitido para o CFOP "));
}

bool ValidaBaseCreditoCfop(ui::DataAware* Descricao, double CFOP, double BaseCredito)
{
    return ValidaCreditoCfop(Descricao, CFOP, BaseCredito, QStringLiteral("BASE_CREDITO_PIS_COFINS"),
                             QStringLiteral("BASE_CREDITO_CFOP"), QStringLiteral("codigo_base_credito"),
                             QStringLiteral("Base de Crédito não permitido para o CFOP "));
}

bool ValidaPisCofinsPessoaFisica(const QString& CST, double CodigoFornecedor)
{
    auto q = Consulta(QStringLiteral(
        "select e.tipo_entidade,\n"
        "       (select nvl(s.permite_pessoa_fisica, 0) from KORDA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS s\n"
        "         where s.codigo_situacao_pis_cofins = :codigo_situacao_pis_cofins) permite_pessoa_fisica\n"
        "  from KORDA_VEN.ENTIDADE e, KORDA_MAT.FORNECEDOR f\n"
        " where e.id_entidade = f.id_entidade\n"
        "   and f.codigo_fornecedor = :codigo_fornecedor"));
    q->ParamByName(QStringLiteral("codigo_situacao_pis_cofins")).SetAsString(CST);
    q->ParamByName(QStringLiteral("codigo_fornecedor")).SetAsFloat(CodigoFornecedor);
    q->Open();
    if (q->IsEmpty() || q->Fields(0).AsString() != u"F" || q->Fields(1).IsNull() ||
        q->Fields(1).AsInteger() != 0)
        return true;
    ui::MessageBox(QStringLiteral("Situação Tributária ") % CST %
                       QStringLiteral(" de Pis/Cofins não permitida para pessoa física!\n"
                                      "Verifique o parâmetro \"Permite Lançamento para Pessoa Fisica\" no "
                                      "cadastro de Situação Tributária de Pis/Cofins."),
                   QStringLiteral("..:: Atenção ::.."), ui::MB_ICONWARNING);
    return false;
}

void CalculaIcmsDiferido(double& ValorIcms, double& ValorRetirado, double Base, double Aliquota,
                         double Percentual)
{
    const double I = (Base - Base * Percentual / 100) * Aliquota / 100;
    ValorIcms = rtl::RoundTiesToEven(I, 2);
    ValorRetirado = rtl::RoundTiesToEven(Base * Aliquota / 100 - I, 2);
}

QString BuscaFormaCalculoDifal(const QString& CST, const QString& UfOrigem, const QString& UfDestino,
                               double CodigoFornecedor, double CodigoMaterial,
                               double SequencialCategoriaEntrada, double NaturezaEstabelecimento,
                               double EnquadramentoEstabelecimento, double IdClassificacaoFiscal,
                               double CodigoNaturezaOperacao, double DataEntrada)
{
    auto config = Consulta(QStringLiteral(
        "select nvl(ativa_nota_entrada_unificada, 0), inicio_imposto_entrada_auto from KORDA.CONFIG_KORDA"));
    config->Open();
    const bool regras = !config->IsEmpty() && !config->Fields(1).IsNull() && config->Fields(0).AsFloat() > 0;

    const auto livre = [](const char* coluna, const char* parametro, const char* vazio) {
        return QStringLiteral("   and (nvl(r.%1, %3) = %3 or nvl(:%2, %3) = %3 or r.%1 = :%2)\n")
            .arg(QString::fromUtf8(coluna), QString::fromUtf8(parametro), QString::fromUtf8(vazio));
    };
    auto q = Consulta(
        QStringLiteral(
            "select difal_forma_calculo, ordem from (\n"
            "select r.difal_forma_calculo,\n"
            "       case when nvl(r.natureza_estabelecimento, 0) <> 0 and "
            "nvl(r.enquadramento_estabelecimento, 0) <> 0 and nvl(r.id_classificacao_fiscal, 0) <> 0 then 0\n"
            "            when nvl(r.natureza_estabelecimento, 0) <> 0 and "
            "nvl(r.enquadramento_estabelecimento, 0) <> 0 then 1\n"
            "            when nvl(r.natureza_estabelecimento, 0) <> 0 and "
            "nvl(r.id_classificacao_fiscal, 0) <> 0 then 2\n"
            "            when nvl(r.enquadramento_estabelecimento, 0) <> 0 and "
            "nvl(r.id_classificacao_fiscal, 0) <> 0 then 3\n"
            "            when nvl(r.natureza_estabelecimento, 0) <> 0 then 4\n"
            "            when nvl(r.id_classificacao_fiscal, 0) <> 0 then 5\n"
            "            when nvl(r.enquadramento_estabelecimento, 0) <> 0 then 6\n"
            "            else 7 end ordem\n"
            "  from KORDA_FIS.PARAMETRO_IMP_ENT_ICMS r\n"
            " where r.uf_origem = :uf_origem\n"
            "   and r.uf_destino = :uf_destino\n"
            "   and r.sequencial_categoria_entrada = :sequencial_categoria_entrada\n"
            "   and (trunc(:data_entrada) >= trunc(r.data_inicial) or r.data_inicial is null)\n"
            "   and (trunc(:data_entrada) <= trunc(r.data_final) or r.data_final is null)\n"
            "   and :imposto_entrada_auto = 'S'\n") %
        livre("natureza_estabelecimento", "natureza_estabelecimento", "0") %
        livre("enquadramento_estabelecimento", "enquadramento_estabelecimento", "0") %
        livre("id_classificacao_fiscal", "id_classificacao_fiscal", "0") %
        livre("codigo_natureza_operacao", "codigo_natureza_operacao", "0") %
        livre("codigo_situacao_tributaria", "codigo_situacao_tributaria", "'0'") %
        QStringLiteral("union all\n"
                       "select c.forma_calculo_difal, 9\n"
                       "  from KORDA_MAT.MATERIAL m, KORDA_FIS.CLASSIFICACAO_FISCAL c\n"
                       " where c.id_classificacao_fiscal = m.id_classificacao_fiscal\n"
                       "   and m.codigo_material = :codigo_material\n"
                       "   and c.possui_excecao_regra_difal = 1\n"
                       "union all\n"
                       "select f.forma_calculo_difal, 10\n"
                       "  from KORDA_MAT.FORNECEDOR f\n"
                       " where f.codigo_fornecedor = :codigo_fornecedor\n"
                       ") order by ordem"));
    q->ParamByName(QStringLiteral("uf_origem")).SetAsString(UfOrigem);
    q->ParamByName(QStringLiteral("uf_destino")).SetAsString(UfDestino);
    q->ParamByName(QStringLiteral("sequencial_categoria_entrada")).SetAsFloat(SequencialCategoriaEntrada);
    q->ParamByName(QStringLiteral("data_entrada")).SetAsDateTime(DataEntrada);
    q->ParamByName(QStringLiteral("imposto_entrada_auto"))
        .SetAsString(regras ? QStringLiteral("S") : QStringLiteral("N"));
    q->ParamByName(QStringLiteral("natureza_estabelecimento")).SetAsFloat(NaturezaEstabelecimento);
    q->ParamByName(QStringLiteral("enquadramento_estabelecimento")).SetAsFloat(EnquadramentoEstabelecimento);
    q->ParamByName(QStringLiteral("id_classificacao_fiscal")).SetAsFloat(IdClassificacaoFiscal);
    q->ParamByName(QStringLiteral("codigo_natureza_operacao")).SetAsFloat(CodigoNaturezaOperacao);
    q->ParamByName(QStringLiteral("codigo_situacao_tributaria")).SetAsString(CST);
    q->ParamByName(QStringLiteral("codigo_material")).SetAsFloat(CodigoMaterial);
    q->ParamByName(QStringLiteral("codigo_fornecedor")).SetAsFloat(CodigoFornecedor);
    q->Open();
    if (q->IsEmpty())
        return QStringLiteral("U");
    return q->Fields(0).AsString();
}

double CalculaDiferencialAliquota(double AliquotaIcms, double AliquotaIcmsOrigem)
{
    auto q = Consulta(QStringLiteral("select abs(nvl(:aliquota_icms, 0) - nvl(:aliquota_icms_origem, 0)) "
                                     "diferencial from KORDA.DUAL"));
    q->ParamByName(QStringLiteral("aliquota_icms")).SetAsFloat(AliquotaIcms);
    q->ParamByName(QStringLiteral("aliquota_icms_origem")).SetAsFloat(AliquotaIcmsOrigem);
    q->Open();
    return q->Fields(0).AsFloat();
}

double CalculaBaseDifal(const QString& forma, double ValorMercadoria, double DiferencialAliquota,
                        double AliquotaEstadoOrigem, double AliquotaIcmsInterno, double LiberaBaseDifAliquota,
                        double BaseDiferencialAliquota)
{
    auto q = Consulta(QStringLiteral(
        "select KORDA_MAT.PKG_ITEM_ENTRADA.CALCULA_BASE_DIF_ALIQUOTA(:p_forma_calculo_difal, "
        ":p_valor_mercadoria, :p_diferencial_aliquota, :p_aliquota_estado_origem, :p_aliquota_icms_interno, "
        ":p_libera_base_dif_aliquota, :p_base_diferencial_aliquota) base_diferencial_aliquota\n"
        "  from KORDA.DUAL"));
    q->ParamByName(QStringLiteral("p_forma_calculo_difal")).SetAsString(forma);
    q->ParamByName(QStringLiteral("p_valor_mercadoria")).SetAsFloat(ValorMercadoria);
    q->ParamByName(QStringLiteral("p_diferencial_aliquota")).SetAsFloat(DiferencialAliquota);
    q->ParamByName(QStringLiteral("p_aliquota_estado_origem")).SetAsFloat(AliquotaEstadoOrigem);
    q->ParamByName(QStringLiteral("p_aliquota_icms_interno")).SetAsFloat(AliquotaIcmsInterno);
    q->ParamByName(QStringLiteral("p_libera_base_dif_aliquota")).SetAsFloat(LiberaBaseDifAliquota);
    q->ParamByName(QStringLiteral("p_base_diferencial_aliquota")).SetAsFloat(BaseDiferencialAliquota);
    q->Open();
    return q->IsEmpty() ? 0 : q->Fields(0).AsFloat();
}

double CalculaValorDifal(const QString& forma, double ValorMercadoria, double DiferencialAliquota,
                         double AliquotaEstadoOrigem, double AliquotaIcmsInterno,
                         double BaseDiferencialAliquota)
{
    auto q = Consulta(
        QStringLiteral("select KORDA_MAT.PKG_ITEM_ENTRADA.CALCULA_VALOR_DIF_ALIQUOTA(:p_forma_calculo_difal, "
                       ":p_valor_mercadoria, :p_base_diferencial_aliquota, :p_diferencial_aliquota, "
                       ":p_aliquota_icms_interno, "
                       ":p_aliquota_estado_origem) Valor_Diferencial_Aliquota\n"
                       "  from KORDA.DUAL"));
    q->ParamByName(QStringLiteral("p_forma_calculo_difal")).SetAsString(forma);
    q->ParamByName(QStringLiteral("p_valor_mercadoria")).SetAsFloat(ValorMercadoria);
    q->ParamByName(QStringLiteral("p_base_diferencial_aliquota")).SetAsFloat(BaseDiferencialAliquota);
    q->ParamByName(QStringLiteral("p_diferencial_aliquota")).SetAsFloat(DiferencialAliquota);
    q->ParamByName(QStringLiteral("p_aliquota_icms_interno")).SetAsFloat(AliquotaIcmsInterno);
    q->ParamByName(QStringLiteral("p_aliquota_estado_origem")).SetAsFloat(AliquotaEstadoOrigem);
    q->Open();
    return q->IsEmpty() ? 0 : q->Fields(0).AsFloat();
}

void CalculaDifal(const QString& forma, double& ValorDifal, double& BaseDifal, double ValorMercadoria,
                  double DiferencialAliquota, double AliquotaEstadoOrigem, double AliquotaIcmsInterno,
                  double LiberaBaseDifAliquota, double BaseDiferencialAliquota)
{
    ValorDifal = 0;
    BaseDifal = 0;
    BaseDifal = CalculaBaseDifal(forma, ValorMercadoria, DiferencialAliquota, AliquotaEstadoOrigem,
                                 AliquotaIcmsInterno, LiberaBaseDifAliquota, BaseDiferencialAliquota);
    ValorDifal = CalculaValorDifal(forma, ValorMercadoria, DiferencialAliquota, AliquotaEstadoOrigem,
                                   AliquotaIcmsInterno, BaseDifal);
}
