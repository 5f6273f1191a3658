// The checks of a cost-distribution row before it is stored: the user may
// book to its commitment and cost object, the pair is registered for the
// title's company (under the unified chart: the account takes the cost
// object), the title's due date keeps the commitment's minimum term, and
// under the unified chart the account is one the financial module may use.
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_FiscalBanco.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Apoio.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Custo.h"

#include <cmath>

using namespace Qt::StringLiterals;
using namespace titulo_pagar;

namespace {

// The user's cost objects booked with the commitment for the company;
// `objeto` narrows them to one cost object.
double ObjetosDoUsuario(const rtl::Variant& empenho, const rtl::Variant& empresa, const rtl::Variant* objeto)
{
    QString sql =
        u"SELECT /*PRG #4044*/ COUNT(*)\n"
        u"  FROM KORDA_GER.EMPENHO_CONTA EC\n"
        u"  JOIN KORDA_GER.EMPENHO E ON E.CODIGO_EMPENHO = EC.CODIGO_EMPENHO\n"
        u"  JOIN KORDA_GER.OBJETO_CUSTO_FUNCIONARIO OCF ON OCF.CODIGO_OBJETO_CUSTO = EC.CODIGO_OBJETO_CUSTO\n"
        u"  JOIN KORDA_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = OCF.CODIGO_FUNCIONARIO\n"
        u" WHERE F.USERNAME = USER AND EC.CODIGO_EMPENHO = :CODIGO_EMPENHO\n"
        u"   AND EC.CODIGO_EMPRESA = :CODIGO_EMPRESA"_s;
    if (objeto)
        sql += u"\n   AND EC.CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO"_s;
    db::Query q(&DataModule_Library->Database1);
    q.SQL.SetText(sql);
    q.ParamByName(u"CODIGO_EMPENHO"_s).SetValue(empenho);
    q.ParamByName(u"CODIGO_EMPRESA"_s).SetValue(empresa);
    if (objeto)
        q.ParamByName(u"CODIGO_OBJETO_CUSTO"_s).SetValue(*objeto);
    q.Open();
    return q.Fields(0).AsFloat();
}

// The user's active cost objects (alias O); the caller adds its joins
// before kDoUsuario.
const char16_t kObjetosUsuario[] =
    u"SELECT /*PRG #4044*/ COUNT(*)\n"
    u"  FROM KORDA_GER.OBJETO_CUSTO O\n"
    u"  JOIN KORDA_GER.OBJETO_CUSTO_FUNCIONARIO OCF ON OCF.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
    u"  JOIN KORDA_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = OCF.CODIGO_FUNCIONARIO";
const char16_t kDoUsuario[] = u" WHERE F.USERNAME = USER AND O.ATIVO = 1";

double Conta(const QString& sql, Parametros valores)
{
    return Consulta(sql, valores)->Fields(0).AsFloat();
}

// Under the unified chart an account with one cost object or none decides
// the cost object itself (the dialog's account check): the refusals here are
// for accounts that take several.
void DestinoUnificado(const rtl::Variant& empenho, const rtl::Variant& objeto, bool comObjeto)
{
    if (!F_Titulo_Pagar_Detalhe_Custo)
        return;
    TF_Titulo_Pagar_Detalhe_Custo& dialogo = *F_Titulo_Pagar_Detalhe_Custo;
    dialogo.AbreContaContabil(empenho);
    const bool variosObjetos = dialogo.PossuiObjetoCusto() > 1;
    const QString objetosUsuario = QString::fromUtf16(kObjetosUsuario);
    const QString doUsuario = QString::fromUtf16(kDoUsuario);
    if (BuscaConfiguracao(u"calculo_faturamento"_s).toString() != u"METODO_C") {
        // The user's active cost objects with the commitment and its account;
        // the account's cost objects are joined outer and do not narrow them.
        if (variosObjetos &&
            Conta(objetosUsuario +
                      u"\n  JOIN KORDA_GER.EMPENHO E ON NVL(E.CODIGO_EMPENHO, 0) = :CODIGO_EMPENHO\n"
                      u"  JOIN KORDA_FIS.CONTA_CONTABIL CC ON CC.CONTA = E.CODIGO_EMPENHO\n"
                      u"  LEFT JOIN KORDA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO\n"
                      u"    ON CO.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
                      u"   AND CO.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL\n"_s +
                      doUsuario,
                  {{"CODIGO_EMPENHO", empenho}}) == 0)
            Recusa(u"Conta Contábil Inexistente ou não permitida para o usuário!"_s, ui::mtWarning);
        if (comObjeto && variosObjetos &&
            Conta(
                objetosUsuario +
                    u"\n  JOIN KORDA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO\n"
                    u"    ON CO.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
                    u"  JOIN KORDA_FIS.CONTA_CONTABIL CC ON CC.CODIGO_CONTA_CONTABIL = "
                    u"CO.CODIGO_CONTA_CONTABIL\n"_s +
                    doUsuario +
                    u"\n   AND O.CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO AND CC.CONTA = :CODIGO_EMPENHO"_s,
                {{"CODIGO_EMPENHO", empenho}, {"CODIGO_OBJETO_CUSTO", objeto}}) == 0)
            Recusa(
                u"Objeto Custo não permitido para o usuário ou Objeto de Custo não configurado para a conta, "
                u"verifique no Plano de Contas Unificado, aba Objeto Custo!"_s,
                ui::mtWarning);
    }
    if (variosObjetos &&
        Conta(u"SELECT /*PRG #4044*/ COUNT(*)\n"
              u"  FROM KORDA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO\n"
              u"  JOIN KORDA_FIS.CONTA_CONTABIL CC ON CC.CODIGO_CONTA_CONTABIL = CO.CODIGO_CONTA_CONTABIL\n"
              u" WHERE CO.CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO AND CC.CONTA = :CODIGO_EMPENHO"_s,
              {{"CODIGO_EMPENHO", empenho}, {"CODIGO_OBJETO_CUSTO", objeto}}) == 0)
        Recusa(u"Conta Contábil não cadastrada ou não permitida para o objeto de custo!"_s, ui::mtWarning);
    // The user's active cost object (its account joined outer, as above).
    if (comObjeto && variosObjetos &&
        Conta(objetosUsuario + u"\n"_s + doUsuario +
                  u"\n   AND O.CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO"_s,
              {{"CODIGO_OBJETO_CUSTO", objeto}}) == 0)
        Recusa(u"Objeto Custo não cadastrado ou não permitido para o usuário!"_s, ui::mtWarning);
}

} // namespace

void TF_Titulo_Pagar_Detalhe::VerificaDestinoCusto(db::Dataset& d)
{
    const rtl::Variant empenho = d.FieldByName(u"CODIGO_EMPENHO"_s).Value();
    const rtl::Variant empresa = Campo("CODIGO_EMPRESA").Value();
    const db::Field& o = d.FieldByName(u"CODIGO_OBJETO_CUSTO"_s);
    const bool comObjeto = !o.IsNull() && !o.AsString().isEmpty();
    const rtl::Variant objeto = comObjeto ? o.Value() : rtl::Variant(0);
    if (plano_contas_unificado != 0) {
        DestinoUnificado(empenho, objeto, comObjeto);
        return;
    }
    if (BuscaConfiguracao(u"calculo_faturamento"_s).toString() != u"METODO_C") {
        if (ObjetosDoUsuario(empenho, empresa, nullptr) == 0)
            Recusa(u"Empenho Inexistente ou não permitido para o usuário!"_s, ui::mtWarning);
        if (comObjeto && ObjetosDoUsuario(empenho, empresa, &objeto) == 0)
            Recusa(u"Objeto Custo Inexistente ou não permitido para o usuário!"_s, ui::mtWarning);
    }
    const auto par =
        Consulta(u"SELECT /*PRG #4044*/ COUNT(*)\n"
                 u"  FROM KORDA_GER.EMPENHO_CONTA EC\n"
                 u"  JOIN KORDA_GER.EMPENHO E ON E.CODIGO_EMPENHO = EC.CODIGO_EMPENHO\n"
                 u" WHERE EC.CODIGO_EMPENHO = :CODIGO_EMPENHO AND EC.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                 u"   AND EC.CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO\n"
                 u"   AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1"_s,
                 {{"CODIGO_EMPENHO", empenho}, {"CODIGO_EMPRESA", empresa}, {"CODIGO_OBJETO_CUSTO", objeto}});
    if (par->Fields(0).AsFloat() == 0)
        Recusa(u"Empenho não cadastrado ou não permitido para o objeto de custo!"_s, ui::mtWarning);
    if (comObjeto && ObjetosDoUsuario(empenho, empresa, &objeto) == 0)
        Recusa(u"Objeto Custo não cadastrado ou não permitido para o usuário!"_s, ui::mtWarning);
}

void TF_Titulo_Pagar_Detalhe::VerificaPrazoCusto(db::Dataset& d)
{
    const auto p = Consulta(u"select dias_minimo_vencimento,\n"
                            u"       (trunc(:data_vencimento) - trunc(:data_emissao)) dias\n"
                            u"  from KORDA_FIN.PARAMETROS where codigo_empresa = :codigo_empresa"_s,
                            {{"data_vencimento", Campo("DATA_VENCIMENTO").Value()},
                             {"data_emissao", Campo("DATA_EMISSAO").Value()},
                             {"codigo_empresa", Campo("CODIGO_EMPRESA_LOCAL").Value()}});
    const double dias = p->IsEmpty() ? 0 : p->Fields(1).AsFloat();
    double limite = p->IsEmpty() || !Campo("DATA_BAIXA").IsNull() ? 0 : p->Fields(0).AsFloat();
    const auto e = Consulta(u"select nvl(min(e.dias_minimo_vencimento), -1)\n"
                            u"  from KORDA_FIN.PARAMETROS_EMPENHO e, KORDA_FIN.PARAMETROS p\n"
                            u" where p.codigo_empresa = :codigo_empresa and p.id_parametro = e.id_parametro\n"
                            u"   and e.codigo_empenho = :codigo_empenho"_s,
                            {{"codigo_empresa", Campo("CODIGO_EMPRESA").Value()},
                             {"codigo_empenho", d.FieldByName(u"CODIGO_EMPENHO"_s).Value()}});
    if (e->Fields(0).AsFloat() >= 0)
        limite = e->Fields(0).AsFloat();
    if (limite <= 0 || dias >= limite)
        return;
    const bool liberado =
        VerificaLiberacaoVencimento(Campo("NUMERO_TITULO").AsString(), UsuarioBanco().trimmed().toUpper(),
                                    Campo("CODIGO_EMPRESA").AsFloat(), Campo("CODIGO_FORNECEDOR").AsFloat(),
                                    Campo("DATA_VENCIMENTO").AsDateTime()) == 1;
    if (!liberado)
        Recusa(u"O prazo de vencimento deve ser maior que "_s + QString::number(limite) + u" dias!"_s,
               ui::mtInformation);
}

void TF_Titulo_Pagar_Detalhe::VerificaContaCusto(db::Dataset& d)
{
    TF_Titulo_Pagar_Detalhe_Custo* dialogo = F_Titulo_Pagar_Detalhe_Custo;
    if (!dialogo || dialogo->plano_contas_unificado != 1)
        return;
    db::Field& empenho = d.FieldByName(u"CODIGO_EMPENHO"_s);
    db::Field& objeto = d.FieldByName(u"CODIGO_OBJETO_CUSTO"_s);
    dialogo->verifica_conta_contabil(empenho.Value());
    if (dialogo->PossuiObjetoCusto() >= 1 &&
        Conta(u"SELECT /*PRG #4044*/ COUNT(*)\n"
              u"  FROM KORDA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO\n"
              u"  JOIN KORDA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = CO.CODIGO_OBJETO_CUSTO\n"
              u" WHERE CO.CODIGO_CONTA_CONTABIL = :CODIGO_CONTA_CONTABIL\n"
              u"   AND CO.CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO AND O.ATIVO = 1"_s,
              {{"CODIGO_CONTA_CONTABIL", dialogo->CodigoContaContabil()},
               {"CODIGO_OBJETO_CUSTO", objeto.Value()}}) == 0)
        Recusa(u"Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "_s,
               ui::mtError);
    if (dialogo->PossuiCentroCusto() == 0 && !objeto.IsNull())
        objeto.Clear();
    if (empenho.IsNull())
        return;
    if (Conta(u"SELECT /*PRG #4044*/ COUNT(*) FROM KORDA_GER.EMPENHO E\n"
              u" WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO AND "_s +
                  TF_Titulo_Pagar_Detalhe_Custo::CondicaoEmpenho(true),
              {{"CODIGO_EMPENHO", empenho.Value()}, {"CODIGO_EMPRESA", Campo("CODIGO_EMPRESA").Value()}}) ==
        0)
        Recusa(u"Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário configurá-la no "
               u"cadastro de Plano de Contas! "_s,
               ui::mtError);
}
