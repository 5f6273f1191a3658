// The carrier instalment plan of freight invoices: its reading, the
// instalment run of the add action and the removal of the invoice's payables.
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_Utilitarios.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Titulos.h"
#include "module/invoice_editor/U_Nota_Entrada_Titulos_SQL.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/StoredProc.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Dialogs.h"

#include <cmath>

using namespace Qt::StringLiterals;

// Splits the value by the plan's percentages and lets the last instalment take what rounding
// leaves over. For 1000 with 100 retained and 33.33, 33.33 and 33.34 percent, the first two are
// 333.30 less 33.33, or 299.97 each, and the last is 333.40 less 33.34, or 300.06; together they
// make 900.00. The last instalment must come after the others, because it uses their running sums,
// and its own percentage is not read.
std::vector<double> ValoresParcelasTransportadora(const std::vector<TParcelaTransportadora>& Plano,
                                                  int UltimaParcela, double ValorPagar, double Retido)
{
    const double retido = Arredonda(2, Retido);
    std::vector<double> valores;
    valores.reserve(Plano.size());
    double acumulado = 0;
    double retidoAcumulado = 0;
    for (const TParcelaTransportadora& p : Plano) {
        if (p.numero != UltimaParcela) {
            const double parcela = Arredonda(2, p.percentual * ValorPagar / 100);
            acumulado += parcela;
            // The retained amount is shared in proportion to the rounded instalment; the test
            // avoids dividing by zero when there is nothing to pay.
            const double parte = ValorPagar != 0 ? Arredonda(2, retido * parcela / ValorPagar) : 0;
            retidoAcumulado += parte;
            valores.push_back(Arredonda(2, parcela - parte));
        } else {
            valores.push_back(Arredonda(2, (ValorPagar - acumulado) - (retido - retidoAcumulado)));
        }
    }
    return valores;
}

// Closes first so that the new invoice key takes effect on opening. The database is attached on
// first use only. GeraTituloFreteAuto answers from the result opened here, so call this again
// whenever the invoice changes.
void TNota_Entrada_Titulos::ReabreVerificaTransportadora()
{
    db::Query& q = Q_VerificaTransportadora;
    q.Close();
    if (!q.GetDatabase())
        q.SetDatabase(Editor.MainTable->GetDatabase());
    q.ParamByName(u"sequencial_nota_entrada"_s).SetValue(Nota("SEQUENCIAL_NOTA_ENTRADA").Value());
    q.Open();
}

// Reads the current row only, which suffices because the flag depends on the invoice and not on
// the instalment. A query that is closed or empty counts as no automatic plan.
bool TNota_Entrada_Titulos::GeraTituloFreteAuto() const
{
    const db::Query& q = Q_VerificaTransportadora;
    return q.Active() && !q.IsEmpty() && q.FieldByName(u"GERA_TITULO_FRETE_AUTO"_s).AsInteger() != 0;
}

// The user name is trimmed and put in upper case before the lookup, so the table must hold it in
// that form. A category without a title kind also counts as not allowed.
bool TNota_Entrada_Titulos::EspecieTituloPermitida() const
{
    return ExisteSQL(Banco(),
                     u"SELECT 1\n"
                     u"  FROM KORDA_MAT.CATEGORIA_NOTA_ENTRADA CN, KORDA_FIN.ESPECIE_TITULO_USUARIO E\n"
                     u" WHERE CN.SEQUENCIAL_ESPECIE_TITULO = E.ID_ESPECIE_TITULO\n"
                     u"   AND CN.SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA\n"
                     u"   AND E.USUARIO = :USUARIO"_s,
                     {{u"CATEGORIA"_s, Nota("SEQUENCIAL_CATEGORIA_ENTRADA").Value()},
                      {u"USUARIO"_s, rtl::Variant(UsuarioBanco().trimmed().toUpper())}});
}

// Creates a title with its cost for each instalment of the plan and returns the key of the last
// one, or 0 if the plan has no rows. The permission check comes before anything is written, and
// the amounts are computed before the transaction starts.
double TNota_Entrada_Titulos::GeraParcelasTransportadora(double ValorPagar, double Retido,
                                                         const rtl::Variant& Favorecido,
                                                         const rtl::Variant& EmpresaLocal)
{
    if (!EspecieTituloPermitida()) {
        ui::MessageDlg(u"Espécie de Título não permitida para o usuário! Por favor, verifique!"_s,
                       ui::mtWarning, ui::mbOK);
        rtl::Abort();
    }
    ReabreVerificaTransportadora();
    db::Query& plano = Q_VerificaTransportadora;
    std::vector<TParcelaTransportadora> parcelas;
    std::vector<QString> criterios;
    int ultima = 0;
    for (plano.First(); !plano.Eof(); plano.Next()) {
        parcelas.push_back({int(plano.FieldByName(u"NUMERO"_s).AsInteger()),
                            plano.FieldByName(u"PERCENTUAL"_s).AsFloat(),
                            int(plano.FieldByName(u"DIAS_VENCIMENTO"_s).AsInteger())});
        // Kept parallel to parcelas, with one entry per row, because the creation loop uses the
        // same index for the instalment, its criterion and its amount.
        criterios.push_back(plano.FieldByName(u"CRITERIO_APROVACAO_PARCELAS"_s).AsString());
        ultima = int(plano.FieldByName(u"ULTIMA_PARCELA"_s).AsInteger());
    }
    const std::vector<double> valores = ValoresParcelasTransportadora(parcelas, ultima, ValorPagar, Retido);

    db::Database& banco = Banco();
    // A transaction is started and committed here only when none is open; otherwise the commit is
    // left to the caller, so the titles stand or fall with its work.
    const bool propria = !banco.InTransaction();
    if (propria)
        banco.StartTransaction();
    double chave = 0;
    try {
        const double entrada = Nota("DATA_ENTRADA").AsDateTime();
        for (std::size_t i = 0; i < parcelas.size(); ++i) {
            const TParcelaTransportadora& p = parcelas[i];
            // The key is drawn before the insert because the cost block needs it too.
            chave = ProximoSequencial(u"KORDA_FIN.SQ_TITULO_PAGAR"_s);
            db::Query insere(&banco);
            insere.SQL.SetText(SQLGeraTituloPagar());
            insere.ParamByName(u"SEQUENCIAL_TITULO_PAGAR"_s).SetAsFloat(chave);
            insere.ParamByName(u"CODIGO_FORNECEDOR"_s).SetValue(Favorecido);
            insere.ParamByName(u"DATA_EMISSAO"_s).SetAsDateTime(entrada);
            // Dates are numbers counted in days, so the term is simply added to the entry date: 2
            // January plus 30 gives 1 February.
            insere.ParamByName(u"DATA_VENCIMENTO"_s).SetAsDateTime(entrada + p.dias_vencimento);
            insere.ParamByName(u"VALOR"_s).SetAsFloat(valores[i]);
            // The number is requested again for each instalment, after the previous title has been
            // inserted.
            insere.ParamByName(u"NUMERO_TITULO"_s).SetAsString(NumeroComplemento());
            insere.ParamByName(u"CODIGO_EMPRESA"_s).SetValue(Nota("CODIGO_EMPRESA").Value());
            insere.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s)
                .SetValue(Nota("SEQUENCIAL_NOTA_ENTRADA").Value());
            insere.ParamByName(u"CODIGO_EMPRESA_LOCAL"_s).SetValue(EmpresaLocal);
            insere.ParamByName(u"USUARIO"_s).SetAsString(UsuarioBanco());
            insere.ExecSQL();

            // Only instalment 1 of a plan with several is approved, and only under S. A plan whose
            // highest number is 1 gets no approval here.
            const bool aprova = criterios[i] == u"S" && p.numero == 1 && ultima > 1;
            db::Query custo(&banco);
            custo.SQL.SetText(SQLCustoParcela(aprova));
            custo.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetValue(Nota("SEQUENCIAL_NOTA_ENTRADA").Value());
            custo.ParamByName(u"SEQUENCIAL_TITULO_PAGAR"_s).SetAsFloat(chave);
            custo.ExecSQL();
        }
        if (propria)
            banco.Commit();
    } catch (...) {
        if (banco.InTransaction())
            banco.Rollback();
        throw;
    }
    ReabreTitulos();
    Q().Last();
    return chave;
}

// The title number the database gives the invoice's next title.
QString TNota_Entrada_Titulos::NumeroComplemento() const
{
    // The database procedure composes the number from the invoice, the company's
    // COMPLEMENTO_TITULO setting and the invoice's own complement; the result is read from the
    // output parameter after the call.
    db::StoredProc sp(&Banco());
    sp.StoredProcName = u"KORDA_FIN.COMPLEMENTO_TITULO"_s;
    sp.Params.CreateParam(u"P_SEQUENCIAL_NOTA_ENTRADA"_s, db::ParamType::Input, db::FieldType::Float)
        .SetValue(Nota("SEQUENCIAL_NOTA_ENTRADA").Value());
    sp.Params.CreateParam(u"P_COMPLEMENTO_TITULO"_s, db::ParamType::Input, db::FieldType::Float)
        .SetValue(BuscaValorCampo(u"KORDA_MAT.PARAMETRO_MATERIAIS"_s, u"COMPLEMENTO_TITULO"_s,
                                  u"CODIGO_EMPRESA"_s, QString(), Nota("CODIGO_EMPRESA").Value()));
    // FindField allows for a dataset without this column; an empty value is then passed instead of
    // failing.
    const db::Field* complemento = Editor.MainTable->FindField(u"NUMERO_COMPLEMENTO"_s);
    sp.Params.CreateParam(u"p_numero_complemento"_s, db::ParamType::Input, db::FieldType::String)
        .SetValue(complemento ? complemento->Value() : rtl::Variant());
    sp.Params.CreateParam(u"P_COMPLEMENTO_TITULO_NUMERO"_s, db::ParamType::Output, db::FieldType::String);
    sp.ExecProc();
    return sp.ParamByName(u"P_COMPLEMENTO_TITULO_NUMERO"_s).AsString();
}

// Under a carrier plan the invoice's payables go together: the user is told
// so and agrees once; tax titles and titles paid or written off stay.
void TNota_Entrada_Titulos::ExcluiTitulosTransportadora()
{
    // Any answer but yes leaves before a transaction is opened, so nothing changes.
    if (ui::MessageDlg(
            u"Atenção! A Nota possui parcelas geradas pela regra da transportadora: todas as parcelas "
            u"serão excluídas e os adiantamentos desvinculados (títulos de impostos e títulos pagos "
            u"ou baixados são mantidos). Deseja continuar?"_s,
            ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    db::Database& banco = Banco();
    const bool propria = !banco.InTransaction();
    if (propria)
        banco.StartTransaction();
    try {
        db::Query bloco(&banco);
        bloco.SQL.SetText(SQLExcluirTitulos());
        bloco.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetValue(Nota("SEQUENCIAL_NOTA_ENTRADA").Value());
        bloco.ExecSQL();
        if (propria)
            banco.Commit();
    } catch (...) {
        // Rolls back only a transaction started here; one opened by the caller is left for it to
        // settle once the exception arrives.
        if (propria && banco.InTransaction())
            banco.Rollback();
        throw;
    }
    ReabreTitulos();
}
