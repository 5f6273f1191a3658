// The title editor's header: what leaving each field fills in or refuses,
// and the origin rules.
#include "module/framework/U_RotinasGlobais.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Apoio.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/PageControl.h"

#include <QHash>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace titulo_pagar;

namespace {

// Spaces alone count as empty, so a field holding only blanks makes the exit handlers that call
// this take their empty path.
bool Vazio(const ui::DataEdit* e)
{
    return e->text().trimmed().isEmpty();
}

// Looks up one column by key and turns a null result into an empty string, so callers can pass it
// straight to SetAsString. A null lookup then blanks the name beside the code instead of leaving
// the previous one there.
QString Nome(const QString& tabela, const QString& campo, const QString& chave, const rtl::Variant& valor)
{
    const rtl::Variant v = BuscaValorCampo(tabela, campo, chave, QString(), valor);
    return v.isNull() ? QString() : v.toString();
}

// The colour follows the enabled state at the moment of the call, so this has to run after the
// last setEnabled on the widget.
void Colore(QWidget* w)
{
    ui::setControlColor(w, w->isEnabled() ? ui::clWindow : ui::clBtnFace);
}

// The characters a title number may not carry, with what takes their place.
const QHash<QChar, QChar>& TrocasNumero()
{
    // Built once, on the first call; later calls get a reference to the same table.
    static const QHash<QChar, QChar> trocas = [] {
        QHash<QChar, QChar> t;
        // Every character of de is replaced by the single character para, so a number keeps its
        // length. For example "Nº 12Á" becomes "N. 12A", while a character in none of the groups,
        // such as "/" or "-", stays as typed.
        const struct {
            const char16_t* de;
            char16_t para;
        } grupos[] = {{u"$@^`~ª´º", u'.'}, {u"ÀÁÂÃÄ", u'A'}, {u"ÈÉÊË", u'E'},  {u"ÌÍÎÏ", u'I'},
                      {u"ÒÓÔÕÖ", u'O'},    {u"ÙÚÛÜ", u'U'},  {u"àáâãä", u'a'}, {u"èéêë", u'e'},
                      {u"ìíîï", u'i'},     {u"òóôõö", u'o'}, {u"ùúûü", u'u'}};
        for (const auto& g : grupos)
            for (const QChar c : QString::fromUtf16(g.de))
                t.insert(c, QChar(g.para));
        return t;
    }();
    return trocas;
}

} // namespace

// Passes only if the company has a row in empresas_permitidas; otherwise it throws, which also
// stops the calling exit handler before it fills in any name. Controle may be null, in which case
// no focus is moved.
void TF_Titulo_Pagar_Detalhe::VerificaEmpresaPermitida(int Empresa, QWidget* Controle)
{
    const auto q =
        Consulta(u"select * from KORDA.empresas_permitidas where codigo_empresa = :codigo_empresa"_s,
                 {{"codigo_empresa", rtl::Variant(Empresa)}});
    if (!q->IsEmpty())
        return;
    // Focus goes back before the throw, since nothing after it runs. A disabled control is skipped
    // because it could not take the focus.
    if (Controle && Controle->isEnabled())
        Controle->setFocus();
    throw std::runtime_error("Empresa não permitida!");
}

// The permission check reads the edit's text, while the steps after it read the field, so the
// field must already hold the typed code when this runs. The check comes first so that a refused
// company changes neither the collection place nor the name.
void TF_Titulo_Pagar_Detalhe::DBEdit20Exit(QObject* Sender)
{
    if (!Editando() || Vazio(DBEdit20))
        return;
    // The cast gives null when the sender is not a widget, which VerificaEmpresaPermitida accepts.
    VerificaEmpresaPermitida(DBEdit20->text().trimmed().toInt(), qobject_cast<QWidget*>(Sender));
    VerificaLocalCobranca();
    Campo("RAZAO_SOCIAL_EMPRESA")
        .SetAsString(Nome(u"KORDA_FIS.EMPRESA"_s, u"Razao_social"_s, u"Codigo_Empresa"_s,
                          Campo("CODIGO_EMPRESA").Value()));
}

// Follows the same order as DBEdit20Exit, permission first and then the name, but for the
// collection place; it does not run VerificaLocalCobranca, which depends on the title's company
// and not on this code.
void TF_Titulo_Pagar_Detalhe::DBEdit13Exit(QObject* Sender)
{
    if (!Editando() || Vazio(DBEdit13))
        return;
    VerificaEmpresaPermitida(DBEdit13->text().trimmed().toInt(), qobject_cast<QWidget*>(Sender));
    Campo("RAZAO_SOCIAL_LOCAL")
        .SetAsString(Nome(u"KORDA_FIS.EMPRESA"_s, u"Razao_social"_s, u"Codigo_Empresa"_s,
                          Campo("CODIGO_EMPRESA_LOCAL").Value()));
}

// For origin M, looks up the collection place set for this company and the connected database
// user. If there is one, it is filled in where needed and the field is locked; if there is none,
// the field is open for typing. For other origins it returns before touching the controls.
void TF_Titulo_Pagar_Detalhe::VerificaLocalCobranca()
{
    if (Campo("ORIGEM").AsString() != u"M")
        return;
    // USER is Oracle's name for the connected user; both sides are put in upper case so that the
    // case in which the parameter was stored does not matter.
    const auto q = Consulta(u"select /*PRG #4044*/ p.codigo_empresa_local, e.razao_social\n"
                            u"  from KORDA_FIN.PARAMETRO_LOCAL_COBRANCA p, KORDA_FIS.EMPRESA e\n"
                            u" where p.codigo_empresa_local = e.codigo_empresa\n"
                            u"   and p.codigo_empresa = :codigo_empresa\n"
                            u"   and upper(p.usuario) = upper(USER)"_s,
                            {{"codigo_empresa", Campo("CODIGO_EMPRESA").Value()}});
    const bool existe = !q->IsEmpty();
    if (existe && Editando()) {
        db::Field& local = Campo("CODIGO_EMPRESA_LOCAL");
        // A new title always takes the configured place, but one being edited takes it only when
        // its own is null or zero. With 3 configured, an edited title that already has 7 keeps 7,
        // and a new one gets 3.
        if (m_lista.Q_TituloPagar.State() == db::DataSetState::Insert || local.IsNull() ||
            local.AsFloat() == 0) {
            local.SetValue(q->Fields(0).Value());
            Campo("RAZAO_SOCIAL_LOCAL").SetValue(q->Fields(1).Value());
        }
    }
    // The edit and its search button are locked together, or the place could still be changed
    // through the button.
    DBEdit13->setEnabled(!existe);
    ui::setControlColor(DBEdit13, existe ? ui::clMenu : ui::clWindow);
    B_Local->setEnabled(!existe);
}

// Accepts a species only if it is linked to the current user in ESPECIE_TITULO_USUARIO. The
// description doubles as the result: it stays empty when the code is blank or no row is found, and
// an empty one leads to the refusal.
void TF_Titulo_Pagar_Detalhe::DBEdit15Exit(QObject*)
{
    QString descricao;
    if (Editando() && !Vazio(DBEdit15)) {
        const auto q = Consulta(u"SELECT /*PRG #4044*/ E.Descricao FROM KORDA_FIN.ESPECIE_TITULO E\n"
                                u" WHERE E.Codigo_Especie = :CODIGO_ESPECIE\n"
                                u"   AND EXISTS (SELECT 1 FROM KORDA_FIN.ESPECIE_TITULO_USUARIO U\n"
                                u"                WHERE U.id_especie_titulo = E.sequencial_especie_titulo\n"
                                u"                  AND U.usuario = :USUARIO)"_s,
                                {{"CODIGO_ESPECIE", Campo("CODIGO_ESPECIE").Value()},
                                 {"USUARIO", rtl::Variant(UsuarioBanco().trimmed().toUpper())}});
        if (!q->IsEmpty())
            descricao = q->Fields(0).AsString();
    }
    if (descricao.isEmpty()) {
        ui::MessageDlg(u"Espécie de título não permitida para o usuário! Por favor, verifique!"_s,
                       ui::mtInformation, ui::mbOK);
        // The edit is cleared along with the code and description fields, so a refused species
        // does not stay on screen or in the record.
        DBEdit15->clear();
        if (Editando()) {
            Campo("CODIGO_ESPECIE").Clear();
            Campo("DESCRICAO_ESPECIE_TITULO").Clear();
        }
        rtl::Abort();
    }
    Campo("DESCRICAO_ESPECIE_TITULO").SetAsString(descricao);
}

void TF_Titulo_Pagar_Detalhe::DBEdit1Exit(QObject*)
{
    QString numero = DBEdit1->text();
    const auto& trocas = TrocasNumero();
    // A character with no entry is its own default, so it passes through unchanged.
    for (QChar& c : numero)
        c = trocas.value(c, c);
    // The field is written only if the replacement gives something different from what it holds,
    // so leaving an unchanged number does not touch the record.
    if (Editando() && Campo("NUMERO_TITULO").AsString() != numero)
        Campo("NUMERO_TITULO").SetAsString(numero);
}

// Copies the supplier's name, document and person type into the title, then applies two refusals:
// an inactive entity and a blocked supplier.
void TF_Titulo_Pagar_Detalhe::DBEdit2Exit(QObject*)
{
    if (!Editando() || Vazio(DBEdit2))
        return;
    // Two different values are called situacao here. The where clause tests the table's column,
    // because Oracle does not see select aliases there, while the situacao read further down is
    // the result of SITUACAO_FORNECEDOR. A supplier whose column is 'A' can therefore still turn
    // out to be 'B'.
    const auto q =
        Consulta(u"select /*PRG #4044*/ codigo_fornecedor, razao_social, cgc,\n"
                 u"       KORDA_MAT.SITUACAO_FORNECEDOR(codigo_fornecedor) situacao, tipo_pessoa,\n"
                 u"       id_entidade\n"
                 u"  from KORDA_MAT.FORNECEDOR\n"
                 u" where codigo_fornecedor = :codigo_fornecedor and situacao = 'A'"_s,
                 {{"codigo_fornecedor", Campo("CODIGO_FORNECEDOR").Value()}});
    if (q->IsEmpty()) {
        Campo("RAZAO_SOCIAL_FORNECEDOR").Clear();
        return;
    }
    Campo("RAZAO_SOCIAL_FORNECEDOR").SetValue(q->FieldByName(u"razao_social"_s).Value());
    Campo("CGC_FORNECEDOR").SetValue(q->FieldByName(u"cgc"_s).Value());
    Campo("TIPO_PESSOA_FORNECEDOR").SetValue(q->FieldByName(u"tipo_pessoa"_s).Value());
    const db::Field& entidade = q->FieldByName(u"id_entidade"_s);
    // A supplier without an entity skips this check, as there is nothing to look up.
    if (!entidade.IsNull() && EntidadeAtiva(entidade.AsFloat()) == 0)
        Recusa(
            u"Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "_s,
            ui::mtError);
    if (q->FieldByName(u"situacao"_s).AsString() == u"B") {
        ui::MessageBox(u"Não é possível realizar esta operação com um fornecedor bloqueado"_s,
                       u"Fornecedor bloqueado"_s, ui::MB_OK | ui::MB_ICONWARNING);
        Foca(DBEdit2);
        rtl::Abort();
    }
}

void TF_Titulo_Pagar_Detalhe::DBEdit10Exit(QObject*)
{
    if (!Editando() || Vazio(DBEdit10))
        return;
    Campo("NOME_BANCO")
        .SetAsString(Nome(u"KORDA_FIN.Banco"_s, u"Nome"_s, u"Codigo_Banco"_s, Campo("CODIGO_BANCO").Value()));
}

// Only origin T carries a contract, so other origins and a blank contract are not checked. The
// contract must exist, be of one of the three listed types and fit the title's supplier.
void TF_Titulo_Pagar_Detalhe::DBEdit18Exit(QObject*)
{
    if (Campo("ORIGEM").AsString() != u"T" || Vazio(DBEdit18))
        return;
    // NVL lets a contract with no supplier of its own match any supplier given. For supplier 15, a
    // contract with null compares 15 = 15 and passes, while a contract of supplier 20 compares 20
    // = 15 and is refused. The title's supplier must be filled in, since a comparison with null is
    // never true.
    const auto q = Consulta(
        u"SELECT /*PRG #4044*/ C.ID_CONTRATO\n"
        u"  FROM KORDA_FIN.CONTRATO C, KORDA_FIN.TIPO_CONTRATO T\n"
        u" WHERE C.ID_TIPO_CONTRATO = T.ID_TIPO_CONTRATO\n"
        u"   AND T.TIPO IN ('FO', 'DP', 'CG')\n"
        u"   AND C.ID_CONTRATO = :p_contrato\n"
        u"   AND NVL(C.codigo_fornecedor,:p_fornecedor) = :p_fornecedor"_s,
        {{"p_contrato", Campo("ID_CONTRATO").Value()}, {"p_fornecedor", Campo("CODIGO_FORNECEDOR").Value()}});
    if (!q->IsEmpty())
        return;
    ui::MessageDlg(u"Este contrato não pertence a este fornecedor !"_s, ui::mtWarning, ui::mbOK);
    Foca(DBEdit18);
    rtl::Abort();
}

// A payee is valid only if the title's supplier has an account registered in that payee's favour;
// the bank details come from that account. A null or zero payee is left alone.
void TF_Titulo_Pagar_Detalhe::edtFavorecidoExit(QObject*)
{
    db::Field& favorecido = Campo("CODIGO_FAVORECIDO");
    if (favorecido.IsNull() || favorecido.AsFloat() == 0)
        return;
    // FORNECEDOR is joined twice: F is the payee and F2 the title's supplier. The account row ties
    // them together through ID_ENTIDADE_FAVORECIDO and ID_ENTIDADE.
    const auto q =
        Consulta(u"SELECT F.ID_ENTIDADE, F.RAZAO_SOCIAL, F.CGC, F.TIPO_PESSOA, CCE.CODIGO_BANCO,\n"
                 u"       CCE.AGENCIA, CCE.DIGITO_AGENCIA, CCE.CONTA, CCE.DIGITO_CONTA,\n"
                 u"       B.NOME NOME_BANCO, CCE.TIPO_PESSOA_FAVORECIDO\n"
                 u"  FROM KORDA_FIN.CONTA_CORRENTE_ENTIDADE CCE, KORDA_MAT.FORNECEDOR F,\n"
                 u"       KORDA_MAT.FORNECEDOR F2, KORDA_FIN.BANCO B\n"
                 u" WHERE F.CODIGO_FORNECEDOR = :FAVORECIDO\n"
                 u"   AND CCE.CODIGO_BANCO = B.CODIGO_BANCO\n"
                 u"   AND CCE.ID_ENTIDADE_FAVORECIDO = F.ID_ENTIDADE\n"
                 u"   AND CCE.ID_ENTIDADE = F2.ID_ENTIDADE\n"
                 u"   AND F2.CODIGO_FORNECEDOR = :FORNECEDOR"_s,
                 {{"FAVORECIDO", favorecido.Value()}, {"FORNECEDOR", Campo("CODIGO_FORNECEDOR").Value()}});
    if (q->IsEmpty()) {
        for (const char* c :
             {"RAZAO_FAVORECIDO", "CGC_FAVORECIDO", "BANCO_FAV", "CODIGO_AGENCIA_FAV", "CONTA_CORRENTE_FAV"})
            Campo(c).Clear();
        // The lines below read the query's row, so they rely on Recusa not returning here.
        Recusa(u"Favorecido inválido, ou não ativo no Sistema!"_s, ui::mtWarning);
    }
    const auto v = [&](const char* c) { return q->FieldByName(QString::fromUtf8(c)).AsString(); };
    Campo("RAZAO_FAVORECIDO").SetAsString(v("RAZAO_SOCIAL"));
    Campo("CGC_FAVORECIDO").SetAsString(v("CGC"));
    // These are joined texts for display: agency 1234 with digit 5 is shown as "1234-5". The _CCE
    // fields further down keep the same parts separate.
    Campo("BANCO_FAV").SetAsString(v("CODIGO_BANCO") + u"-"_s + v("NOME_BANCO"));
    Campo("CODIGO_AGENCIA_FAV").SetAsString(v("AGENCIA") + u"-"_s + v("DIGITO_AGENCIA"));
    Campo("CONTA_CORRENTE_FAV").SetAsString(v("CONTA") + u"-"_s + v("DIGITO_CONTA"));
    Campo("CODIGO_BANCO_FAVORECIDO_CCE").SetValue(q->FieldByName(u"CODIGO_BANCO"_s).Value());
    Campo("TIPO_PESSOA_FAVORECIDO_CCE").SetAsString(v("TIPO_PESSOA_FAVORECIDO"));
    Campo("CONTA_FAVORECIDO_CCE").SetAsString(v("CONTA"));
    Campo("DIGITO_CONTA_FAVORECIDO_CCE").SetAsString(v("DIGITO_CONTA"));
    Campo("AGENCIA_FAVORECIDO_CCE").SetAsString(v("AGENCIA"));
    Campo("DIGITO_AGENCIA_CCE").SetAsString(v("DIGITO_AGENCIA"));
    AjustaDocumentoFavorecido(v("TIPO_PESSOA"));
}

// Sets the label and input mask of the payee's document by person type. For the label, everything
// other than J counts as CPF.
void TF_Titulo_Pagar_Detalhe::AjustaDocumentoFavorecido(const QString& TipoPessoa)
{
    lblCNPJ->setText(TipoPessoa == u"J" ? u"CNPJ"_s : u"CPF"_s);
    // DECODE has no default here, so a person type other than J or F yields a null mask.
    const auto q = Consulta(u"SELECT DECODE(:TIPO_ENTIDADE, 'J', MASCARA_CNPJ, 'F', MASCARA_CPF) MASCARA\n"
                            u"  FROM KORDA.CONFIG_KORDA"_s,
                            {{"TIPO_ENTIDADE", rtl::Variant(TipoPessoa)}});
    Campo("CGC_FAVORECIDO").EditMask = q->IsEmpty() ? QString() : q->Fields(0).AsString();
    // The edit takes the field's mask again.
    edtCGCFavorecido->setEditMask(QString());
}

// Origin rules.

void TF_Titulo_Pagar_Detalhe::RG_OrigemEnter()
{
    // Keeps the choice as it was on entering the group, so that RG_OrigemClick can put it back if
    // the user refuses to drop the notes.
    oldOrigem = RG_Origem->ItemIndex();
}

// Uses the same condition under which RG_OrigemChange shows the contract edit, so the focus is
// sent there only when it is visible.
void TF_Titulo_Pagar_Detalhe::RG_OrigemExit()
{
    if (Campo("ORIGEM").AsString() == u"T" && Campo("CONTRATO_CAMBIO").AsFloat() == 0)
        Foca(DBEdit18);
}

// Works from the ORIGEM field and not from the marked button, so what is shown follows the record.
// M, T and A show the entry note page, T without an exchange contract shows the contract controls,
// and C shows the document pair.
void TF_Titulo_Pagar_Detalhe::RG_OrigemChange()
{
    const QString origem = Campo("ORIGEM").AsString();
    const bool comNota = origem == u"M" || origem == u"T" || origem == u"A";
    Label32->setVisible(comNota);
    PageControl1->setTabVisible(u"TabSheet6"_s, comNota);
    const bool contrato = origem == u"T" && Campo("CONTRATO_CAMBIO").AsFloat() == 0;
    for (QWidget* w :
         {static_cast<QWidget*>(Label40), static_cast<QWidget*>(DBEdit18), static_cast<QWidget*>(B_Contrato)})
        w->setVisible(contrato);
    const bool academico = origem == u"C";
    for (QWidget* w : {static_cast<QWidget*>(lblDocumento), static_cast<QWidget*>(dbdtDocumento)})
        w->setVisible(academico);
}

// When the configuration is 1, the company can be changed neither by typing nor through the
// button; with another value both are opened.
void TF_Titulo_Pagar_Detalhe::RegraReplicacao()
{
    const bool replica = BuscaConfiguracao(u"utiliza_replicacao_dados"_s).toFloat() == 1;
    DBEdit20->setEnabled(!replica);
    DBEdit20->setReadOnly(replica);
    b_Empresa->setEnabled(!replica);
}

// Applies the clicked origin to the controls, then asks for confirmation if the choice would drop
// notes already linked to the title.
void TF_Titulo_Pagar_Detalhe::RG_OrigemClick()
{
    const int item = RG_Origem->ItemIndex();
    // An index outside m_origens, such as -1 for no choice, gives an empty letter, which counts as
    // an origin without a note.
    const QString letra = item >= 0 && item < int(m_origens.size()) ? m_origens[item] : QString();
    const bool comNota = letra == u"M" || letra == u"T" || letra == u"A";
    PageControl1->setTabVisible(u"TabSheet6"_s, comNota);
    DBEdit20->setEnabled(!comNota);
    // The field has to hold M before VerificaLocalCobranca runs below, because that method reads
    // ORIGEM from the record and returns for other values.
    if (letra == u"M" && Editando())
        Campo("ORIGEM").SetAsString(u"M"_s);
    // Runs after the line that sets DBEdit20 by origin, so while a title is being edited the
    // replication rule has the last word on it. The colouring follows both.
    if (m_lista.Q_TituloPagar.State() == db::DataSetState::Edit)
        RegraReplicacao();
    Colore(DBEdit2);
    Colore(DBEdit20);
    VerificaLocalCobranca();
    // Only items after index 2 can drop notes, and only if some are loaded: item 3 with one note
    // asks, item 2 never does. Active is tested before IsEmpty so that a closed query is not asked
    // for its rows.
    if (item <= 2 || !Q_NotaEntrada.Active() || Q_NotaEntrada.IsEmpty())
        return;
    if (ui::MessageDlg(u"As notas relacionadas ao título serão excluidas!\rConfirma a exclusão?"_s,
                       ui::mtWarning, ui::mbYesNo) == ui::mrYes) {
        // Dropped by the store, so that leaving without saving keeps them.
        desvincula_notas = true;
        // The accepted item becomes the one to return to if a later change is refused.
        oldOrigem = item;
        return;
    }
    RG_Origem->setItemIndex(oldOrigem);
    RG_Origem->update();
    RG_Origem->setFocus();
}

// Carries out what RG_OrigemClick only marked: clears the note link on the title and deletes its
// rows in VENCIMENTOS_NOTA. Without the mark it does nothing, and a null key would match no row in
// either statement.
void TF_Titulo_Pagar_Detalhe::DesvinculaNotas()
{
    if (!desvincula_notas)
        return;
    const rtl::Variant chave = Campo("SEQUENCIAL_TITULO_PAGAR").Value();
    Executa(u"UPDATE KORDA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = NULL\n"
            u" WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"_s,
            {{"SEQUENCIAL_TITULO_PAGAR", chave}});
    Executa(
        u"DELETE FROM KORDA_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"_s,
        {{"SEQUENCIAL_TITULO_PAGAR", chave}});
}

// Opens a limited set of fields for a title being edited whose origin is P and whose approval
// status is N or V; in every other case the controls keep their state.
void TF_Titulo_Pagar_Detalhe::habilita_origem_previsao()
{
    const QString situacao = Campo("SITUACAO_APROVACAO").AsString();
    if (m_lista.Q_TituloPagar.State() != db::DataSetState::Edit || Campo("ORIGEM").AsString() != u"P" ||
        (situacao != u"N" && situacao != u"V"))
        return;
    for (QWidget* w :
         {static_cast<QWidget*>(DBDateEdit2), static_cast<QWidget*>(DBDateEdit3),
          static_cast<QWidget*>(DBEdit7), static_cast<QWidget*>(DBEdit1), static_cast<QWidget*>(DBEdit15)}) {
        w->setEnabled(true);
        ui::setControlColor(w, ui::clWindow);
    }
    for (QWidget* w : {static_cast<QWidget*>(B_Especie), static_cast<QWidget*>(edmObservacao),
                       static_cast<QWidget*>(edmObservacaoPagEletronico)})
        w->setEnabled(true);
    HabilitaBotoesCusto(true);
    RG_Origem->setEnabled(true);
    // Within items 0 to 6 only item 3 can be chosen, and later items are left as they are. The
    // second bound matters when there are fewer origins: with five of them the loop stops at 4.
    for (int i = 0; i <= 6 && i < int(m_origens.size()); ++i)
        if (QRadioButton* b = RG_Origem->button(i))
            b->setEnabled(i == 3);
}
