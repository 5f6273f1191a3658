#pragma once

#include "module/framework/U_LangDispatcher.h"
#include "module/framework/U_cxLocalizer.h"

#include "platform/db/Database.h"

#include <QString>

// The shared data module: the database object every query of the module
// names through the alias "Data_Base", the language switch and the grid
// translations. Created by the library's start block, freed by LibExit.
class TDataModule_Library {
public:
    TDataModule_Library();
    TDataModule_Library(const TDataModule_Library&) = delete;
    TDataModule_Library& operator=(const TDataModule_Library&) = delete;

    // Database name "Data_Base"; after DBSync it shares the host's connection
    // and carries the host's parameters. A database object bound to an
    // adopted handle never closes the host's connection.
    db::Database Database1;
    TsiLangDispatcher siLangDispatcher_Main;
    TcxLocalizer cxLocalizer;

    // Set-up of a connection Database1 opens by itself from its parameters
    // (not of an adopted handle): application role, NLS parameters, company.
    void Database1AfterConnect(db::Database& Sender);
    // Loads the grid translation file of the host program's folder.
    void DataModuleCreate();
    void SetEmpresa(double codigo_empresa);
};

extern TDataModule_Library* DataModule_Library;

// The alias every query of the module names.
inline constexpr char16_t AliasBancoDados[] = u"Data_Base";

// The database object of an alias (case-insensitive); a DbError when no such
// database exists, before DBSync or after LibExit included.
db::Database& BancoPorAlias(const QString& DatabaseName);

// Settings of the module (QSettings, organisation "Korda", application
// "NotaEntrada"; the environment variable wins when set).
// The password of the application role KORDA_USER: KORDA_SENHA_PAPEL or
// "Banco/SenhaPapelAplicacao". Never written to a log.
QString SenhaPapelAplicacao();
// The grid translation file: traducaodevexpress.ini in the host program's folder.
QString ArquivoTraducaoGrade();
