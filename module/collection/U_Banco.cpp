// The bank register list: its query with the defaults and the check of a
// bank row, the grid and the entry from the payment-modality form.
#include "module/collection/U_Banco.h"

#include "module/collection/U_Banco_Detalhe.h"
#include "module/framework/U_DataModule_Library.h"
#include "platform/ui/DataGrid.h"

#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

TF_Banco* F_Banco = nullptr;

namespace u_banco {

// Columns the register writes, in the order of its insert.
const char16_t* const ColunasGravadas[] = {u"CODIGO_BANCO",
                                           u"NOME",
                                           u"HOME_PAGE",
                                           u"BANCO_CORRESPONDENTE",
                                           u"REMESSA_PAGAMENTO_ELETRONICO",
                                           u"RETORNO_PAGAMENTO_ELETRONICO",
                                           u"LEIAUTE_PAGFOR",
                                           u"CODIGO_ISPB",
                                           u"VERSAO_LEIAUTE_ARQUIVO_PAGFOR",
                                           u"DENSIDADE_GRAVACAO_PAGFOR",
                                           u"NUMERO_INICIAL_REMESSA_PAGFOR",
                                           u"QUANTIDADE_CHEQUES",
                                           u"QUANTIDADE_LINHAS",
                                           u"LARGURA",
                                           u"DIGITO_IMPRESSORA_CHEQUE",
                                           u"LINHA_VALOR",
                                           u"COLUNA_VALOR",
                                           u"LINHA_EXTENSO1",
                                           u"COLUNA_EXTENSO1",
                                           u"LINHA_EXTENSO2",
                                           u"COLUNA_EXTENSO2",
                                           u"LINHA_NOMINAL",
                                           u"COLUNA_NOMINAL",
                                           u"LINHA_DATA",
                                           u"COLUNA_DATA",
                                           u"LINHA_ANO",
                                           u"COLUNA_ANO",
                                           u"LINHA_VENCIMENTO",
                                           u"COLUNA_VENCIMENTO",
                                           u"ANO_QUANTIDADE_CASAS",
                                           u"DESCRICAO_VENCIMENTO",
                                           u"COLUNA_VALOR_CHEQUE2",
                                           u"COLUNA_EXTENSO1_CHEQUE2",
                                           u"COLUNA_EXTENSO2_CHEQUE2",
                                           u"COLUNA_NOMINAL_CHEQUE2",
                                           u"COLUNA_DATA_CHEQUE2",
                                           u"COLUNA_ANO_CHEQUE2",
                                           u"COLUNA_VALOR_CHEQUE3",
                                           u"COLUNA_EXTENSO1_CHEQUE3",
                                           u"COLUNA_EXTENSO2_CHEQUE3",
                                           u"COLUNA_NOMINAL_CHEQUE3",
                                           u"COLUNA_DATA_CHEQUE3",
                                           u"COLUNA_ANO_CHEQUE3",
                                           u"IMPRESSAO_OITAVOS",
                                           u"TIPO_NUMERACAO_BOLETO",
                                           u"NUMERO_DOCUMENTO_BOLETO",
                                           u"TAXA",
                                           u"ENDERECO",
                                           u"CIDADE",
                                           u"CEP",
                                           u"SEQUENCIAL_CONTA_GARANTIDA",
                                           u"INCIDE_FLUXO",
                                           u"SEQUENCIAL_CONTA_COBRANCA"};

// Every cheque position and sheet size of a new bank starts at 0.
const char16_t* const ZeradosNoNovo[] = {u"QUANTIDADE_CHEQUES",
                                         u"QUANTIDADE_LINHAS",
                                         u"LARGURA",
                                         u"LINHA_VALOR",
                                         u"COLUNA_VALOR",
                                         u"LINHA_EXTENSO1",
                                         u"COLUNA_EXTENSO1",
                                         u"LINHA_EXTENSO2",
                                         u"COLUNA_EXTENSO2",
                                         u"LINHA_NOMINAL",
                                         u"COLUNA_NOMINAL",
                                         u"LINHA_DATA",
                                         u"COLUNA_DATA",
                                         u"LINHA_ANO",
                                         u"COLUNA_ANO",
                                         u"COLUNA_VALOR_CHEQUE2",
                                         u"COLUNA_EXTENSO1_CHEQUE2",
                                         u"COLUNA_EXTENSO2_CHEQUE2",
                                         u"COLUNA_NOMINAL_CHEQUE2",
                                         u"COLUNA_DATA_CHEQUE2",
                                         u"COLUNA_ANO_CHEQUE2",
                                         u"COLUNA_VALOR_CHEQUE3",
                                         u"COLUNA_EXTENSO1_CHEQUE3",
                                         u"COLUNA_EXTENSO2_CHEQUE3",
                                         u"COLUNA_NOMINAL_CHEQUE3",
                                         u"COLUNA_DATA_CHEQUE3",
                                         u"COLUNA_ANO_CHEQUE3",
                                         u"IMPRESSAO_OITAVOS"};

QString Valor(const char16_t* coluna)
{
    const QString c = QString::fromUtf16(coluna);
    // The first remittance number is never stored empty.
    if (c == u"NUMERO_INICIAL_REMESSA_PAGFOR")
        return u"NVL(:NUMERO_INICIAL_REMESSA_PAGFOR, '1')"_s;
    return u':' + c;
}

void PreparaUpdateSQL1(db::UpdateSql& u)
{
    QStringList colunas, valores, atribuicoes;
    for (const char16_t* c : ColunasGravadas) {
        colunas << QString::fromUtf16(c);
        valores << Valor(c);
        atribuicoes << QString::fromUtf16(c) + u" = "_s + Valor(c);
    }
    u.InsertSQL.SetText(u"INSERT INTO KORDA_FIN.BANCO\n  ("_s + colunas.join(u", "_s) + u")\nVALUES\n  ("_s +
                        valores.join(u", "_s) + u')');
    u.ModifySQL.SetText(u"UPDATE KORDA_FIN.BANCO SET\n  "_s + atribuicoes.join(u",\n  "_s) +
                        u"\nWHERE CODIGO_BANCO = :OLD_CODIGO_BANCO"_s);
    u.DeleteSQL.SetText(u"DELETE FROM KORDA_FIN.BANCO\nWHERE CODIGO_BANCO = :OLD_CODIGO_BANCO"_s);
}

} // namespace u_banco

QString NumeroInicialRemessa(const QString& Digitado)
{
    bool numero = false;
    const long long n = Digitado.trimmed().toLongLong(&numero);
    return numero && n >= 1 ? Digitado : u"1"_s;
}

TF_Banco::TF_Banco(QWidget* AOwner)
    : TF_EntryGrid2(AOwner)
{
    setObjectName(u"F_Banco"_s);
    setWindowTitle(u"Banco"_s);
    CriaConsulta();
    auto* coluna = new QVBoxLayout(Panel_Client);
    coluna->setContentsMargins(0, 0, 0, 0);
    DBGrid1 = new ui::DataGrid(Panel_Client);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->addColumn(u"CODIGO_BANCO"_s, u"Código"_s, 60);
    DBGrid1->addColumn(u"NOME"_s, u"Nome"_s, 320);
    DBGrid1->addColumn(u"HOME_PAGE"_s, u"Home Page"_s, 200);
    for (int i = 0; i < DBGrid1->ColumnCount(); ++i)
        DBGrid1->Columns(i).ReadOnly = true;
    DBGrid1->applyColumns();
    DBGrid1->setDataSource(&DS_Banco);
    DBGrid1->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    coluna->addWidget(DBGrid1);
    Grid = DBGrid1->view();
    B_Print->setEnabled(true);
    MainTable = &Q_Banco;
    DBGrid1->OnDblClick = [this](ui::DataGrid*) {
        if (B_Altera->isEnabled())
            B_Altera->click();
    };
    DBGrid1->OnTitleClick = [this](ui::DataGrid*, int c) {
        OnCliqueTitulo(Q_Banco, DBGrid1->Columns(c).FieldName);
    };
    LigaClique(B_Novo, [this](QObject* s) { B_NovoClick(s); });
    m_detalhe = new TF_Banco_Detalhe(*this);
    F_Banco_Detalhe = m_detalhe;
}

TF_Banco::~TF_Banco()
{
    Q_Banco.Close();
    delete std::exchange(m_detalhe, nullptr);
    F_Banco_Detalhe = nullptr;
    // The grid lists DS_Banco, a member that goes before the widget's children.
    Grid = nullptr;
    delete std::exchange(DBGrid1, nullptr);
    if (F_Banco == this)
        F_Banco = nullptr;
}

void TF_Banco::CriaConsulta()
{
    Q_Banco.Name = u"Q_Banco"_s;
    Q_Banco.SetDatabase(&DataModule_Library->Database1);
    Q_Banco.SQL.SetText(u"SELECT * FROM (\n"
                        u"SELECT /*PRG# 3466*/ B.*, C.NUMERO_CONTA, C.NOME NOME_CONTA_CORRENTE\n"
                        u"  FROM KORDA_FIN.BANCO B, KORDA_FIN.CONTA_CORRENTE C\n"
                        u" WHERE C.SEQUENCIAL_CONTA_CORRENTE(+) = B.SEQUENCIAL_CONTA_CORRENTE\n"
                        u" ORDER BY B.CODIGO_BANCO\n"
                        u")"_s);
    Q_Banco.SetCachedUpdates(true);
    u_banco::PreparaUpdateSQL1(UpdateSQL1);
    Q_Banco.SetUpdateObject(&UpdateSQL1);
    Q_Banco.AfterInsert = [this](db::Dataset& d) { Q_BancoAfterInsert(d); };
    Q_Banco.BeforePost = [this](db::Dataset& d) { Q_BancoBeforePost(d); };
    DS_Banco.SetDataSet(&Q_Banco);
}

void TF_Banco::B_NovoClick(QObject*)
{
    m_detalhe->NovoRegistro(Q_Banco);
}

void TF_Banco::B_AlteraClick(QObject* Sender)
{
    TF_EntryGrid2::B_AlteraClick(Sender);
    if (Q_Banco.Active() && !Q_Banco.IsEmpty())
        m_detalhe->AlteraRegistro(Q_Banco);
}

void TF_Banco::B_ExcluiClick(QObject* Sender)
{
    TF_EntryGrid2::B_ExcluiClick(Sender);
    if (Q_Banco.Active() && !Q_Banco.IsEmpty())
        m_detalhe->ExcluiRegistro(Q_Banco);
}

void TF_Banco::Q_BancoAfterInsert(db::Dataset& d)
{
    for (const char16_t* c : u_banco::ZeradosNoNovo)
        d.FieldByName(QString::fromUtf16(c)).SetAsInteger(0);
    d.FieldByName(u"BANCO_CORRESPONDENTE"_s).SetAsInteger(0);
    d.FieldByName(u"LEIAUTE_PAGFOR"_s).SetAsString(u"CNAB 240"_s);
    d.FieldByName(u"NUMERO_INICIAL_REMESSA_PAGFOR"_s).SetAsString(u"1"_s);
    d.FieldByName(u"ANO_QUANTIDADE_CASAS"_s).SetAsInteger(4);
    d.FieldByName(u"DESCRICAO_VENCIMENTO"_s).SetAsString(u"BOM PARA "_s);
    d.FieldByName(u"TIPO_NUMERACAO_BOLETO"_s).SetAsString(u"B"_s);
    d.FieldByName(u"NUMERO_DOCUMENTO_BOLETO"_s).SetAsString(u"T"_s);
}

void TF_Banco::Q_BancoBeforePost(db::Dataset& d)
{
    db::Field& remessa = d.FieldByName(u"NUMERO_INICIAL_REMESSA_PAGFOR"_s);
    const QString numero = NumeroInicialRemessa(remessa.AsString());
    if (numero != remessa.AsString())
        remessa.SetAsString(numero);
}

void TF_Banco::Cadastra(QWidget* Owner)
{
    auto lista = std::make_unique<TF_Banco>(Owner);
    F_Banco = lista.get();
    struct Libera {
        ~Libera() { F_Banco = nullptr; }
    } libera;
    lista->ShowModal();
}
