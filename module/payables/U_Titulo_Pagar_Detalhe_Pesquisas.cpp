// The lookups of the title editor's header: each button lists what its
// field may take, writes the choice and runs the field's exit; F3 in the
// field clicks it.
#include "module/framework/U_PesquisaGlobal.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Apoio.h"
#include "module/payables/U_Titulo_Pagar_Auxiliares.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DataEdit.h"

#include <QLabel>
#include <QToolButton>

#include <functional>

using namespace Qt::StringLiterals;
using namespace titulo_pagar;

namespace {

const QString kEmpresas =
    u"select /*PRG #4044*/ codigo_empresa \"Código Empresa\", razao_social \"Razão Social\"\n"
    u"  from KORDA_FIS.EMPRESA\n"
    u" where codigo_empresa in (select codigo_empresa from KORDA.EMPRESAS_PERMITIDAS)"_s;

} // namespace

void TF_Titulo_Pagar_Detalhe::LigaPesquisas()
{
    struct Ligacao {
        ui::DataEdit* edit;
        QToolButton* botao;
        const char* campo;
        std::function<rtl::Variant()> pesquisa;
        void (TF_Titulo_Pagar_Detalhe::*saida)(QObject*);
        // F3 in the field only while the button is enabled; the choice is
        // written as text.
        bool f3SoHabilitado = false;
        bool comoTexto = false;
    };
    const auto valor = [this](const char* c) { return Campo(c).Value(); };
    const std::vector<Ligacao> ligacoes{
        {DBEdit20, b_Empresa, "CODIGO_EMPRESA", [] { return Pesquisa(kEmpresas, 1, false); },
         &TF_Titulo_Pagar_Detalhe::DBEdit20Exit},
        {DBEdit13, B_Local, "CODIGO_EMPRESA_LOCAL", [] { return Pesquisa(kEmpresas, 1, false); },
         &TF_Titulo_Pagar_Detalhe::DBEdit13Exit},
        {DBEdit15, B_Especie, "CODIGO_ESPECIE",
         [] {
             return Pesquisa(u"select /*PRG #4044*/ E.descricao \"Descrição\", E.Codigo_especie \"Código\"\n"
                             u"  from KORDA_FIN.ESPECIE_TITULO E\n"
                             u" where exists (select 1 from KORDA_FIN.ESPECIE_TITULO_USUARIO U\n"
                             u"                where U.id_especie_titulo = E.sequencial_especie_titulo\n"
                             u"                  and U.usuario = :USUARIO)\n"
                             u" order by E.descricao"_s,
                             2, false, {{"USUARIO", rtl::Variant(UsuarioBanco().trimmed().toUpper())}});
         },
         &TF_Titulo_Pagar_Detalhe::DBEdit15Exit},
        {DBEdit2, b_Fornecedor, "CODIGO_FORNECEDOR",
         [] {
             return Pesquisa(
                 u"select /*PRG #4044*/ F.razao_social \"Nome\", F.codigo_fornecedor \"Código\",\n"
                 u"       F.cgc \"CNPJ\", F.nome_fantasia \"Nome Fantasia\"\n"
                 u"  from KORDA_MAT.FORNECEDOR F, KORDA_VEN.V_ENTIDADE e\n"
                 u" where e.id_entidade = F.id_entidade and F.situacao = 'A'\n"
                 u"   and upper(F.razao_social) like :WordSearch\n"
                 u" order by F.razao_social"_s,
                 2, true);
         },
         &TF_Titulo_Pagar_Detalhe::DBEdit2Exit},
        {DBEdit10, b_Banco, "CODIGO_BANCO",
         [] {
             return Pesquisa(
                 u"select /*PRG #4044*/ Nome \"Banco\", Codigo_Banco \"Código\" from KORDA_FIN.BANCO\n"
                 u" where nome like :wordsearch"_s,
                 2, true);
         },
         &TF_Titulo_Pagar_Detalhe::DBEdit10Exit},
        {DBEdit4, b_indice, "CODIGO_INDICE",
         [] {
             return Pesquisa(u"select /*PRG #4044*/ descricao \"Descricao\", codigo_indice \"Código\"\n"
                             u"  from KORDA_FIN.INDICE"_s,
                             2, false);
         },
         &TF_Titulo_Pagar_Detalhe::DBEdit4Exit},
        {DBEdit18, B_Contrato, "ID_CONTRATO",
         [valor] {
             return Pesquisa(
                 u"select /*PRG #4044*/ C.codigo_empresa \"Empresa\", C.id_contrato \"Contrato\",\n"
                 u"       F.razao_social \"Fornecedor\", C.data \"Emissão\", C.data_vencimento "
                 u"\"Vencimento\",\n"
                 u"       C.valor \"Valor\"\n"
                 u"  from KORDA_FIN.CONTRATO C, KORDA_FIN.TIPO_CONTRATO T, KORDA_MAT.FORNECEDOR F\n"
                 u" where C.id_tipo_contrato = T.id_tipo_contrato and T.tipo in ('FO', 'DP', 'CG')\n"
                 u"   and NVL(C.codigo_fornecedor, T.CODIGO_FORNECEDOR_TIT) = F.codigo_fornecedor\n"
                 u"   and (C.codigo_fornecedor = :FORNECEDOR or C.codigo_fornecedor is null)\n"
                 u" order by C.id_contrato"_s,
                 2, false, {{"FORNECEDOR", valor("CODIGO_FORNECEDOR")}});
         },
         nullptr},
        {dbdtDocumento, b_Matricula, "DOCUMENTO",
         [valor] {
             return Pesquisa(
                 u"select /*PRG #4044*/ M.Id_Matricula \"Matricula\", M.ano \"Ano\",\n"
                 u"       M.id_pessoa_matriculada \"Código\", P.Nome \"Aluno\", M.Situacao \"Situação\"\n"
                 u"  from KORDA_ACAD.MATRICULA M, KORDA_ACAD.PESSOA P, KORDA_ACAD.SERIE S, KORDA_ACAD.CURSO "
                 u"C\n"
                 u" where P.id_pessoa = M.id_pessoa_matriculada and S.id_serie = M.id_serie\n"
                 u"   and C.id_curso = S.id_curso and C.Codigo_Empresa = :EMPRESA\n"
                 u" order by P.nome, M.ano"_s,
                 1, false, {{"EMPRESA", valor("CODIGO_EMPRESA")}});
         },
         nullptr, true, true},
        {edtFavorecido, btnFavorecido, "CODIGO_FAVORECIDO",
         [this, valor] {
             btnFavorecidoClick();
             return Pesquisa(
                 u"select F.CODIGO_FORNECEDOR \"Código\", F.RAZAO_SOCIAL \"Razão Social\",\n"
                 u"       CCE.CONTA || '-' || CCE.DIGITO_CONTA \"Conta\",\n"
                 u"       CCE.AGENCIA || '-' || CCE.DIGITO_AGENCIA \"Agência\", F.CGC \"CNPJ\"\n"
                 u"  from KORDA_FIN.CONTA_CORRENTE_ENTIDADE CCE, KORDA_MAT.FORNECEDOR F, "
                 u"KORDA_MAT.FORNECEDOR F2\n"
                 u" where F.ID_ENTIDADE = CCE.ID_ENTIDADE_FAVORECIDO and CCE.ID_ENTIDADE = F2.ID_ENTIDADE\n"
                 u"   and F2.CODIGO_FORNECEDOR = :FORNECEDOR\n"
                 u" order by F.RAZAO_SOCIAL"_s,
                 1, false, {{"FORNECEDOR", valor("CODIGO_FORNECEDOR")}});
         },
         &TF_Titulo_Pagar_Detalhe::edtFavorecidoExit, true},
        {edtOrdemExp, btnOrdemVenda, "ID_ORDEM_VENDA",
         [] {
             return Pesquisa(
                 u"select /*PRG #7801*/ O.Descricao \"Descrição\", o.id_ordem_venda \"Nº Orden de Venda\",\n"
                 u"       O.numero_referencia_frigorifico \"N° Ref. Frigorífico\",\n"
                 u"       O.numero_referencia_cliente \"N° Ref. Cliente\"\n"
                 u"  from KORDA_VEN.ORDEM_VENDA O\n"
                 u" order by o.id_ordem_venda"_s,
                 2, false);
         },
         &TF_Titulo_Pagar_Detalhe::edtOrdemExpExit, true},
    };
    for (const Ligacao& l : ligacoes) {
        const auto clique = [this, l] {
            l.edit->setFocus();
            const rtl::Variant escolha = l.pesquisa();
            if (escolha.isNull())
                return;
            if (!Editando())
                m_lista.Q_TituloPagar.Edit();
            if (l.comoTexto)
                Campo(l.campo).SetAsString(QString::number(qint64(escolha.toFloat())));
            else
                Campo(l.campo).SetValue(escolha);
            if (l.saida)
                (this->*l.saida)(l.botao);
        };
        connect(l.botao, &QToolButton::clicked, this, [clique] { ui::guard(clique); });
        ui::events(l.edit).OnKeyDown = [clique, l](QObject*, int& tecla, Qt::KeyboardModifiers) {
            if (tecla != Qt::Key_F3 || (l.f3SoHabilitado && !l.botao->isEnabled()))
                return;
            tecla = 0;
            clique();
        };
    }
}

void TF_Titulo_Pagar_Detalhe::btnFavorecidoClick()
{
    if (Campo("CODIGO_FORNECEDOR").AsString().isEmpty())
        Recusa(u"Informe o Fornecedor!"_s, ui::mtError);
}

void TF_Titulo_Pagar_Detalhe::edtOrdemExpExit(QObject*)
{
    const QString texto = edtOrdemExp->text().trimmed();
    const rtl::Variant descricao = texto.isEmpty()
                                       ? rtl::Variant()
                                       : BuscaValorCampo(u"KORDA_VEN.ordem_venda"_s, u"Descricao"_s,
                                                         u"id_ordem_Venda"_s, QString(), rtl::Variant(texto));
    lblOrdemVenda->setText(descricao.isNull() ? QString() : descricao.toString());
}
