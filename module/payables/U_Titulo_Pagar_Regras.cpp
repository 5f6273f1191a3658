// The rules of the payable-title record: the dataset events of Q_TituloPagar.
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Apoio.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/Dialogs.h"

#include <QLabel>
#include <QToolButton>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using titulo_pagar::Consulta;
using titulo_pagar::Foca;
using titulo_pagar::Recusa;

QString UsuarioMaiusculo()
{
    return UsuarioBanco().trimmed().toUpper();
}

const QStringList BlocosCriterio = {u"CRITERIO-A"_s, u"CRITERIO-B"_s, u"CRITERIO-C"_s, u"CRITERIO-D"_s,
                                    u"CRITERIO-E"_s, u"CRITERIO-F"_s, u"CRITERIO-U"_s, u"CRITERIO-U2"_s,
                                    u"CRITERIO-R"_s, u"CRITERIO-01"_s};

// The blocks each combination of the status parameters switches on.
QStringList BlocosDoStatus(bool aberto, bool liquidado, bool vencido)
{
    if (aberto && !liquidado && !vencido)
        return {u"CRITERIO-A"_s, u"CRITERIO-B"_s};
    if (aberto && liquidado && !vencido)
        return {u"CRITERIO-F"_s};
    if (aberto && !liquidado && vencido)
        return {u"CRITERIO-A"_s};
    if (!aberto && liquidado && !vencido)
        return {u"CRITERIO-D"_s};
    if (!aberto && liquidado && vencido)
        return {u"CRITERIO-C"_s};
    if (!aberto && !liquidado && vencido)
        return {u"CRITERIO-A"_s, u"CRITERIO-C"_s};
    return {};
}

} // namespace

void TF_Titulo_Pagar::Q_TituloPagarBeforeOpen(db::Dataset&)
{
    db::Query& Q = Q_TituloPagar;
    const double chave = Q.ParamByName(u"CHAVE"_s).AsFloat();
    const double empresa = Q.ParamByName(u"EMPRESA"_s).AsFloat();
    const bool pagFor = Q.ParamByName(u"RETORNO_PAGFOR"_s).AsInteger() == 1;
    const auto sim = [&Q](const char* nome) {
        return Q.ParamByName(QString::fromUtf8(nome)).AsString() == u"S";
    };
    const bool aberto = sim("ABERTO"), liquidado = sim("LIQUIDADO"), vencido = sim("VENCIDO");

    AtivaBlocosSQL(Q, BlocosCriterio, false);
    Q.ParamByName(u"HOJE"_s).SetAsDateTime(std::floor(DataHoraServidor()));
    const QString usuario = UsuarioBanco().trimmed();
    Q.ParamByName(u"USUARIO"_s).SetAsString(usuario);

    const rtl::Variant visualiza = BuscaValorCampo(u"KORDA_RH.FUNCIONARIO"_s, u"VISUALIZAR_TITULO_PAGAR"_s,
                                                   u"USERNAME"_s, QString(), rtl::Variant(usuario));
    QStringList ligados{u"CRITERIO-U2"_s};
    if (visualiza.isNull() || visualiza.toFloat() == 0)
        ligados << u"CRITERIO-U"_s;
    if (empresa != 0)
        ligados << u"CRITERIO-E"_s;
    if (pagFor)
        ligados << u"CRITERIO-R"_s;
    if (chave != 0)
        ligados << u"CRITERIO-01"_s;
    else
        ligados << BlocosDoStatus(aberto, liquidado, vencido);
    AtivaBlocosSQL(Q, ligados, true);
}

void TF_Titulo_Pagar::Q_TituloPagarAfterOpen(db::Dataset& D)
{
    for (const char* campo :
         {"VALOR", "VALOR_TITULO", "VALOR_PAGO", "VALOR_LIQUIDO", "DESPESAS", "ABATIMENTO", "DESCONTO",
          "MULTA", "MORA_DIARIA", "JUROS_MULTA", "JUROS_MORA", "DESCONTO_DIARIO", "VALOR_JUROS",
          "VALOR_CARTEIRA", "TAXA_BOLETO", "VALOR_ATUALIZADO", "VALOR_ATUALIZADO_DOLAR", "VALOR_TOTAL",
          "VALOR_LIQUIDO_DOLAR"})
        D.FieldByName(QString::fromUtf8(campo)).DisplayFormat = u",0.00"_s;
    for (const char* campo : {"VALOR_FECHAMENTO_CAMBIO", "VALOR_CAMBIO", "COTACAO_HOJE"})
        D.FieldByName(QString::fromUtf8(campo)).DisplayFormat = u",0.0000"_s;
}

void TF_Titulo_Pagar::Q_TituloPagarAfterInsert(db::Dataset& D)
{
    auto f = [&D](const char* nome) -> db::Field& { return D.FieldByName(QString::fromUtf8(nome)); };
    f("SEQUENCIAL_TITULO_PAGAR")
        .SetValue(
            Consulta(u"SELECT KORDA_FIN.SQ_TITULO_PAGAR.NEXTVAL PROXIMO FROM DUAL"_s)->Fields(0).Value());

    const double empresaLista =
        Q_Empresa.Active() && !Q_Empresa.IsEmpty() ? Q_Empresa.FieldByName(u"CODIGO_EMPRESA"_s).AsFloat() : 0;
    const rtl::Variant atual = EmpresaAtual();
    f("CODIGO_EMPRESA").SetValue(empresaLista != 0 ? rtl::Variant(empresaLista) : atual);
    const auto nomeEmpresa = [](const rtl::Variant& codigo) {
        return BuscaValorCampo(u"KORDA_FIS.EMPRESA"_s, u"RAZAO_SOCIAL"_s, u"CODIGO_EMPRESA"_s, QString(),
                               codigo);
    };
    f("RAZAO_SOCIAL_EMPRESA").SetValue(nomeEmpresa(f("CODIGO_EMPRESA").Value()));

    rtl::Variant local = BuscaValorCampo(u"KORDA_FIN.PARAMETROS"_s, u"CODIGO_EMPRESA_LOCAL_TIT_PAGAR"_s,
                                         u"CODIGO_EMPRESA"_s, QString(), atual);
    if (local.isNull())
        local = atual;
    f("CODIGO_EMPRESA_LOCAL").SetValue(local);
    f("RAZAO_SOCIAL_LOCAL").SetValue(nomeEmpresa(local));

    f("CODIGO_USUARIO").SetAsInteger(CodigoUsuarioBanco());
    f("USUARIO_CRIACAO").SetAsString(UsuarioBanco());
    f("ORIGEM").SetAsString(u"D"_s);
    f("MODALIDADE_PAGAMENTO").SetAsString(u"00"_s);
    for (const char* campo : {"VALOR", "VALOR_PAGO", "VALOR_LIQUIDO", "DESPESAS", "ABATIMENTO", "DESCONTO",
                              "MULTA", "MORA_DIARIA", "JUROS_MULTA", "JUROS_MORA", "DESCONTO_DIARIO",
                              "VALOR_JUROS", "VALOR_CARTEIRA", "TAXA_BOLETO", "VALOR_FECHAMENTO_CAMBIO"})
        f(campo).SetAsFloat(0);
    f("TIPO_DESCONTO").SetAsString(u"P"_s);
    f("DESC_TIPO_DESCONTO").SetAsString(u"%"_s);

    EspeciePadrao(D);

    f("CODIGO_INDICE")
        .SetValue(BuscaValorCampo(u"KORDA_FIS.EMPRESA"_s, u"CODIGO_INDICE"_s, u"CODIGO_EMPRESA"_s, QString(),
                                  f("CODIGO_EMPRESA").Value()));
    f("DESCRICAO_INDICE")
        .SetValue(BuscaValorCampo(u"KORDA_FIN.INDICE"_s, u"DESCRICAO"_s, u"CODIGO_INDICE"_s, QString(),
                                  f("CODIGO_INDICE").Value()));
    for (const char* campo : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"})
        f(campo).DisplayFormat = f("VALOR").DisplayFormat;

    if (F_Nota_Entrada_Detalhe_Novo && F_Nota_Entrada_Detalhe_Novo->MainTable)
        TituloDaNotaEntrada(D);

    f("DATA_EMISSAO").SetAsDateTime(rtl::Date());
}

void TF_Titulo_Pagar::EspeciePadrao(db::Dataset& D)
{
    const auto q =
        Consulta(u"SELECT E.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE\n"
                 u"  FROM KORDA_FIN.ESPECIE_TITULO E, KORDA_FIN.ESPECIE_TITULO_USUARIO U\n"
                 u" WHERE U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO AND U.USUARIO = :USUARIO\n"
                 u"   AND E.CODIGO_ESPECIE = 'DUP'\n"
                 u"UNION ALL\n"
                 u"SELECT E.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE\n"
                 u"  FROM KORDA_FIN.ESPECIE_TITULO E, KORDA_FIN.ESPECIE_TITULO_USUARIO U\n"
                 u" WHERE U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO AND U.USUARIO = :USUARIO\n"
                 u"   AND E.CODIGO_ESPECIE = 'TIT'\n"
                 u"UNION ALL\n"
                 u"SELECT E.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE\n"
                 u"  FROM KORDA_FIN.ESPECIE_TITULO E, KORDA_FIN.ESPECIE_TITULO_USUARIO U\n"
                 u" WHERE U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO AND U.USUARIO = :USUARIO\n"
                 u"   AND E.CODIGO_ESPECIE NOT IN ('DUP', 'TIT')"_s,
                 {{"USUARIO", rtl::Variant(UsuarioMaiusculo())}});
    const bool tem = !q->IsEmpty();
    D.FieldByName(u"SEQUENCIAL_ESPECIE_TITULO"_s).SetValue(tem ? q->Fields(0).Value() : rtl::Variant(0));
    D.FieldByName(u"CODIGO_ESPECIE"_s).SetValue(tem ? q->Fields(1).Value() : rtl::Variant(QString()));
    D.FieldByName(u"DESCRICAO_ESPECIE_TITULO"_s)
        .SetValue(BuscaValorCampo(u"KORDA_FIN.ESPECIE_TITULO"_s, u"DESCRICAO"_s, u"CODIGO_ESPECIE"_s,
                                  QString(), D.FieldByName(u"CODIGO_ESPECIE"_s).Value()));
}

void TF_Titulo_Pagar::TituloDaNotaEntrada(db::Dataset& D)
{
    auto f = [&D](const char* nome) -> db::Field& { return D.FieldByName(QString::fromUtf8(nome)); };
    db::Dataset& nota = *F_Nota_Entrada_Detalhe_Novo->MainTable;
    auto n = [&nota](const char* nome) -> db::Field& { return nota.FieldByName(QString::fromUtf8(nome)); };

    f("SEQUENCIAL_NOTA_ENTRADA").SetValue(n("SEQUENCIAL_NOTA_ENTRADA").Value());
    f("CODIGO_EMPRESA").SetValue(n("CODIGO_EMPRESA").Value());
    if (!n("CODIGO_FORNECEDOR").IsNull())
        f("CODIGO_FORNECEDOR").SetValue(n("CODIGO_FORNECEDOR").Value());
    else
        f("CODIGO_CLIENTE").SetValue(n("CODIGO_CLIENTE").Value());
    f("ORIGEM").SetAsString(u"M"_s);
    f("VALOR").SetValue(n("VALOR_TOTAL").Value());
    f("NUMERO_TITULO").SetAsString(n("NOTA_ENTRADA").AsString());
    f("NUMERO_TITULO_BANCO").SetAsString(QString::number(n("NOTA_ENTRADA").AsFloat(), 'f', 0));

    const auto especie = [&](const QString& sql, const rtl::Variant& chave) {
        const auto q = Consulta(sql, {{"CHAVE", chave}});
        if (q->IsEmpty())
            return false;
        f("SEQUENCIAL_ESPECIE_TITULO").SetValue(q->Fields(0).Value());
        f("CODIGO_ESPECIE").SetValue(q->Fields(1).Value());
        f("DESCRICAO_ESPECIE_TITULO").SetValue(q->Fields(2).Value());
        return true;
    };
    const bool daCategoria =
        especie(u"SELECT E.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE, E.DESCRICAO\n"
                u"  FROM KORDA_MAT.CATEGORIA_NOTA_ENTRADA C, KORDA_FIN.ESPECIE_TITULO E\n"
                u" WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = :CHAVE\n"
                u"   AND E.SEQUENCIAL_ESPECIE_TITULO = C.SEQUENCIAL_ESPECIE_TITULO"_s,
                n("SEQUENCIAL_CATEGORIA_ENTRADA").Value());
    if (!daCategoria && !especie(u"SELECT E.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE, E.DESCRICAO\n"
                                 u"  FROM KORDA_MAT.PARAMETRO_MATERIAIS P, KORDA_FIN.ESPECIE_TITULO E\n"
                                 u" WHERE P.CODIGO_EMPRESA = :CHAVE\n"
                                 u"   AND E.SEQUENCIAL_ESPECIE_TITULO = P.SEQUENCIAL_ESPECIE_DEFAULT"_s,
                                 n("CODIGO_EMPRESA").Value())) {
        const rtl::Variant pelaEspecie =
            BuscaValorCampo(u"KORDA_FIN.ESPECIE_TITULO"_s, u"SEQUENCIAL_ESPECIE_TITULO"_s,
                            u"CODIGO_ESPECIE"_s, QString(), n("ESPECIE").Value());
        if (!pelaEspecie.isNull())
            f("SEQUENCIAL_ESPECIE_TITULO").SetValue(pelaEspecie);
    }
    const rtl::Variant fornecedor = f("CODIGO_FORNECEDOR").Value();
    const rtl::Variant cliente = f("CODIGO_CLIENTE").Value();
    // A client's title names its client, as the list shows it, so that it
    // can be stored with whom it is owed to.
    if (fornecedor.isNull() && !cliente.isNull())
        f("RAZAO_SOCIAL_FORNECEDOR")
            .SetValue(BuscaValorCampo(u"KORDA_FIN.CLIENTE"_s, u"RAZAO_SOCIAL"_s, u"CODIGO_CLIENTE"_s,
                                      QString(), cliente));
    else
        f("RAZAO_SOCIAL_FORNECEDOR")
            .SetValue(fornecedor.isNull() ? rtl::Variant()
                                          : BuscaValorCampo(u"KORDA_MAT.Fornecedor"_s, u"Razao_Social"_s,
                                                            u"Codigo_Fornecedor"_s, QString(), fornecedor));
}

void TF_Titulo_Pagar::Q_TituloPagarBeforePost(db::Dataset& D)
{
    auto f = [&D](const char* nome) -> db::Field& { return D.FieldByName(QString::fromUtf8(nome)); };
    if (f("MODALIDADE_PAGAMENTO").IsNull())
        f("MODALIDADE_PAGAMENTO").SetAsString(u"00"_s);
    if (f("RAZAO_SOCIAL_FORNECEDOR").IsNull())
        Recusa(u"Fornecedor inexistente ou inativo!"_s, ui::mtError);
    f("SEQUENCIAL_ESPECIE_TITULO")
        .SetValue(BuscaValorCampo(u"KORDA_FIN.ESPECIE_TITULO"_s, u"sequencial_especie_titulo"_s,
                                  u"Codigo_especie"_s, QString(), f("CODIGO_ESPECIE").Value()));
    const rtl::Variant descricao =
        Consulta(u"SELECT KORDA_FIN.DESCRICAO_TITULO(:CHAVE) DESCRICAO FROM DUAL"_s,
                 {{"CHAVE", f("SEQUENCIAL_TITULO_PAGAR").Value()}})
            ->Fields(0)
            .Value();
    f("FAVORECIDO").SetValue(descricao.isNull() ? descricao : rtl::Variant(descricao.toString().left(40)));
    ValidaMatricula(D);
    ValidaHorizonteVencimento(D);
    ValidaFornecedor(D);
    ValidaContrato(D);
    AtualizaAbatimento(D);
    ValidaEmpresas(D);
    if (f("DESCONTO").AsFloat() != 0 && f("DATA_DESCONTO").IsNull()) {
        ui::MessageDlg(u"Foi informado Desconto para este Título mas não foi informado a Data Limite do "
                       u"Desconto. Por favor, verifique!"_s,
                       ui::mtError, ui::mbOK);
        Foca(m_detalhe->DBDateEdit4);
        rtl::Abort();
    }
    ValidaEspecieUsuario(D);
    f("TIPO_DESCONTO").SetAsString(f("DESC_TIPO_DESCONTO").AsString() == u"%" ? u"P"_s : u"V"_s);
    ValidaDataEmissao(D);
    AtualizaFavorecido(D);
}

void TF_Titulo_Pagar::ValidaMatricula(db::Dataset& D)
{
    if (D.FieldByName(u"ORIGEM"_s).AsString() != u"C")
        return;
    const std::int64_t matricula = rtl::StrToInt64(D.FieldByName(u"DOCUMENTO"_s).AsString());
    const auto q = Consulta(
        u"SELECT M.ID_MATRICULA\n"
        u"  FROM KORDA_ACAD.MATRICULA M, KORDA_ACAD.SERIE S, KORDA_ACAD.CURSO C\n"
        u" WHERE M.Id_Serie = S.Id_Serie\n"
        u"   AND S.ID_CURSO = C.Id_Curso\n"
        u"   AND C.Codigo_Empresa = :EMPRESA\n"
        u"   AND M.id_matricula = :MATRICULA\n"
        u"   AND M.ID_PESSOA_CONTRATANTE IS NOT NULL"_s,
        {{"EMPRESA", D.FieldByName(u"CODIGO_EMPRESA"_s).Value()}, {"MATRICULA", rtl::Variant(matricula)}});
    if (q->IsEmpty())
        Recusa(u"A matrícula informada não pertence a mesma empresa do título!"_s, ui::mtError);
}

void TF_Titulo_Pagar::ValidaHorizonteVencimento(db::Dataset& D)
{
    db::Query& custos = m_detalhe->Q_Custo_Titulo_Pagar;
    if (!custos.Active() || custos.IsEmpty())
        return;
    const auto q = Consulta(u"SELECT DIAS_VENCIMENTO_FUTURO_PAGAR FROM KORDA_FIN.PARAMETROS\n"
                            u" WHERE CODIGO_EMPRESA = :EMPRESA"_s,
                            {{"EMPRESA", D.FieldByName(u"CODIGO_EMPRESA_LOCAL"_s).Value()}});
    if (q->IsEmpty())
        return;
    const double limite = q->Fields(0).AsFloat();
    const double dias = std::floor(D.FieldByName(u"DATA_VENCIMENTO"_s).AsDateTime()) -
                        std::floor(D.FieldByName(u"DATA_EMISSAO"_s).AsDateTime());
    if (limite > 0 && dias > limite)
        Recusa(u"Data vencimento maior que "_s + q->Fields(0).AsString() + u" dias!"_s, ui::mtInformation);
}

void TF_Titulo_Pagar::ValidaFornecedor(db::Dataset& D)
{
    const auto q = Consulta(u"SELECT SITUACAO, ID_ENTIDADE FROM KORDA_MAT.FORNECEDOR\n"
                            u" WHERE CODIGO_FORNECEDOR = :FORNECEDOR"_s,
                            {{"FORNECEDOR", D.FieldByName(u"CODIGO_FORNECEDOR"_s).Value()}});
    if (q->IsEmpty())
        return;
    if (q->Fields(0).AsString() == u"I")
        Recusa(u"ATENÇÃO: Este fornecedor está inativo !"_s, ui::mtError);
    if (!q->Fields(1).IsNull() && !EntidadeAtiva(q->Fields(1).AsFloat()))
        Recusa(
            u"Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "_s,
            ui::mtError);
}

void TF_Titulo_Pagar::ValidaContrato(db::Dataset& D)
{
    if (D.FieldByName(u"ORIGEM"_s).AsString() != u"T" || D.FieldByName(u"CONTRATO_CAMBIO"_s).AsFloat() != 0 ||
        D.FieldByName(u"ID_CONTRATO_CAMBIO"_s).AsFloat() != 0)
        return;
    if (D.FieldByName(u"ID_CONTRATO"_s).AsFloat() == 0)
        Recusa(u"É necessário informar o contrato !"_s, ui::mtWarning);
    const auto q = Consulta(u"SELECT C.ID_CONTRATO FROM KORDA_FIN.CONTRATO C, KORDA_FIN.TIPO_CONTRATO T\n"
                            u" WHERE C.id_tipo_contrato = T.id_tipo_contrato\n"
                            u"   AND T.tipo IN ('FO', 'DP', 'CG')\n"
                            u"   AND C.id_contrato = :CONTRATO\n"
                            u"   AND NVL(C.codigo_fornecedor, :FORNECEDOR) = :FORNECEDOR"_s,
                            {{"CONTRATO", D.FieldByName(u"ID_CONTRATO"_s).Value()},
                             {"FORNECEDOR", D.FieldByName(u"CODIGO_FORNECEDOR"_s).Value()}});
    if (q->IsEmpty())
        Recusa(u"Este contrato não pertence a este fornecedor !"_s, ui::mtWarning);
}

void TF_Titulo_Pagar::AtualizaAbatimento(db::Dataset& D)
{
    Q_Ocorrencias.Close();
    Q_Ocorrencias.ParamByName(u"SEQUENCIAL_TITULO_PAGAR"_s)
        .SetValue(D.FieldByName(u"SEQUENCIAL_TITULO_PAGAR"_s).Value());
    Q_Ocorrencias.Open();
    const double soma = Q_Ocorrencias.Fields(0).AsFloat();
    db::Field& abatimento = D.FieldByName(u"ABATIMENTO"_s);
    if (abatimento.IsNull() || abatimento.AsFloat() != soma)
        abatimento.SetAsFloat(soma);
}

void TF_Titulo_Pagar::ValidaEmpresas(db::Dataset& D)
{
    const auto permitida = [this](const rtl::Variant& empresa) {
        Q_ValidaEmpresa.Close();
        Q_ValidaEmpresa.ParamByName(u"CODIGO_EMPRESA"_s).SetValue(empresa);
        Q_ValidaEmpresa.Open();
        return !Q_ValidaEmpresa.IsEmpty();
    };
    if (!permitida(D.FieldByName(u"CODIGO_EMPRESA"_s).Value()))
        Recusa(u"Empresa não permitida para este usuário! "_s, ui::mtError);
    if (!permitida(D.FieldByName(u"CODIGO_EMPRESA_LOCAL"_s).Value()))
        Recusa(u"Local de Cobrança não permitido para este usuário! "_s, ui::mtError);
}

void TF_Titulo_Pagar::ValidaEspecieUsuario(db::Dataset& D)
{
    const auto q = Consulta(u"SELECT 1 FROM KORDA_FIN.ESPECIE_TITULO_USUARIO\n"
                            u" WHERE ID_ESPECIE_TITULO = :ESPECIE AND USUARIO = :USUARIO"_s,
                            {{"ESPECIE", D.FieldByName(u"SEQUENCIAL_ESPECIE_TITULO"_s).Value()},
                             {"USUARIO", rtl::Variant(UsuarioMaiusculo())}});
    if (!q->IsEmpty())
        return;
    ui::MessageDlg(u"Espécie de título não permitida para o usuário! Por favor, verifique!"_s, ui::mtError,
                   ui::mbOK);
    Foca(m_detalhe->DBEdit15);
    rtl::Abort();
}

void TF_Titulo_Pagar::ValidaDataEmissao(db::Dataset& D)
{
    if (!habilitarDataEmissao(D))
        return;
    const double hoje = rtl::Date();
    const double inicio = hoje - DiasEmissaoAvulso();
    // Compared by day: an emission date typed with a time of day still
    // falls on its day.
    const double emissao = std::floor(D.FieldByName(u"DATA_EMISSAO"_s).AsDateTime());
    if (!D.FieldByName(u"DATA_EMISSAO"_s).IsNull() && emissao <= hoje && emissao >= inicio) {
        m_detalhe->DBDateEdit1->setEnabled(false);
        ui::setControlColor(m_detalhe->DBDateEdit1, ui::clBtnFace);
        return;
    }
    ui::MessageBox(u"Data de Emissão não permitida!"_s + u'\r' + u" Informe uma data entre "_s +
                       rtl::DateToStr(inicio) + u" e "_s + rtl::DateToStr(hoje),
                   u"Atenção"_s, ui::MB_OK | ui::MB_ICONWARNING);
    rtl::Abort();
}

void TF_Titulo_Pagar::AtualizaFavorecido(db::Dataset& D)
{
    db::Field& favorecido = D.FieldByName(u"CODIGO_FAVORECIDO"_s);
    db::Field& conta = D.FieldByName(u"ID_CONTA_CORRENTE_ENTIDADE"_s);
    if (favorecido.IsNull() || favorecido.AsFloat() <= 0) {
        conta.Clear();
        return;
    }
    const auto q = Consulta(
        u"SELECT CCE.ID_CONTA_CORRENTE_ENTIDADE\n"
        u"  FROM KORDA_FIN.CONTA_CORRENTE_ENTIDADE CCE, KORDA_MAT.FORNECEDOR F,\n"
        u"       KORDA_MAT.FORNECEDOR FAV\n"
        u" WHERE F.CODIGO_FORNECEDOR = :FORNECEDOR\n"
        u"   AND FAV.CODIGO_FORNECEDOR = :FAVORECIDO\n"
        u"   AND CCE.ID_ENTIDADE = F.ID_ENTIDADE\n"
        u"   AND CCE.ID_ENTIDADE_FAVORECIDO = FAV.ID_ENTIDADE\n"
        u" ORDER BY CCE.ID_CONTA_CORRENTE_ENTIDADE"_s,
        {{"FORNECEDOR", D.FieldByName(u"CODIGO_FORNECEDOR"_s).Value()}, {"FAVORECIDO", favorecido.Value()}});
    conta.SetValue(q->IsEmpty() ? rtl::Variant() : q->Fields(0).Value());
    if (D.State() != db::DataSetState::Edit || favorecido.Value() == favorecido.OldValue())
        return;
    const auto aprovacao = Consulta(u"SELECT T.SITUACAO_APROVACAO, E.NECESSITA_APROVACAO\n"
                                    u"  FROM KORDA_FIN.TITULO_PAGAR T, KORDA_FIN.ESPECIE_TITULO E\n"
                                    u" WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE\n"
                                    u"   AND E.SEQUENCIAL_ESPECIE_TITULO(+) = T.SEQUENCIAL_ESPECIE_TITULO"_s,
                                    {{"CHAVE", D.FieldByName(u"SEQUENCIAL_TITULO_PAGAR"_s).Value()}});
    if (aprovacao->IsEmpty())
        return;
    if (BuscaConfiguracao(u"APROVACAO_PAGAMENTO"_s).toFloat() == 1 &&
        aprovacao->Fields(0).AsString() == u"A" && aprovacao->Fields(1).AsFloat() == 1)
        Recusa(
            u"Atenção! O Favorecido não pode ser alterado com o Título Aprovado, caso necessário desfaça o "
            u"processo de aprovação!"_s,
            ui::mtError);
}

void TF_Titulo_Pagar::Q_TituloPagarAfterPost(db::Dataset& D)
{
    m_detalhe->GeraCustoAposPost();
    if (BuscaConfiguracao(u"utiliza_replicacao_dados"_s).toFloat() == 1 &&
        !D.FieldByName(u"CODIGO_EMPRESA"_s).IsNull()) {
        m_detalhe->DBEdit20->setReadOnly(true);
        ui::setControlColor(m_detalhe->DBEdit20, ui::clBtnFace);
        m_detalhe->b_Empresa->setEnabled(false);
    }
    AjustaOrigensEditor();
}

void TF_Titulo_Pagar::AjustaOrigensEditor()
{
    TF_Titulo_Pagar_Detalhe& e = *m_detalhe;
    if (Q_TituloPagar.FieldByName(u"ORIGEM"_s).AsString() == u"O")
        e.RG_Origem->setEnabled(false);
    else
        e.HabilitaOrigem(u'O', false);
    e.HabilitaOrigem(u'L', false);
    e.HabilitaOrigem(u'A', false);
    e.desabilita_origem_avulso();
}

void TF_Titulo_Pagar::Q_TituloPagarAfterEdit(db::Dataset& D)
{
    D.FieldByName(u"VALOR_LIQUIDO"_s).DisplayFormat = u"##,###,##0.00"_s;
    AjustaOrigensEditor();
    const auto q =
        Consulta(u"SELECT SITUACAO_APROVACAO,\n"
                 u"       DECODE(SITUACAO_APROVACAO, 'N', 'Pendente', 'V', 'Vistado', 'A', 'Aprovado',\n"
                 u"              'R', 'Não Aprovado') SITUACAO,\n"
                 u"       DATA_VENCIMENTO\n"
                 u"  FROM KORDA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE"_s,
                 {{"CHAVE", D.FieldByName(u"SEQUENCIAL_TITULO_PAGAR"_s).Value()}});
    if (q->IsEmpty())
        return;
    D.FieldByName(u"SITUACAO_APROVACAO"_s).SetValue(q->Fields(0).Value());
    D.FieldByName(u"SITUACAO"_s).SetValue(q->Fields(1).Value());
    db::Field& vencimento = D.FieldByName(u"DATA_VENCIMENTO"_s);
    if (vencimento.AsString() != q->Fields(2).AsString())
        vencimento.SetValue(q->Fields(2).Value());
}

void TF_Titulo_Pagar::Q_TituloPagarAfterScroll(db::Dataset& D)
{
    if (!m_detalhe)
        return;
    const rtl::Variant ordem = D.FieldByName(u"ID_ORDEM_VENDA"_s).Value();
    m_detalhe->lblOrdemVenda->setText(ordem.isNull()
                                          ? QString()
                                          : BuscaValorCampo(u"KORDA_VEN.ordem_venda"_s, u"Descricao"_s,
                                                            u"id_ordem_Venda"_s, QString(), ordem)
                                                .toString());
}
