#pragma once

#include "platform/Resultado.h"

#include <QString>

// Dónde está el registro de la oficina: un fichero SQLite (lo que no empieza por
// "postgresql://" o "postgres://") o una base de datos PostgreSQL dada por su URI de conexión,
// como la aceptan las herramientas de PostgreSQL:
//   postgresql://usuario:clave@servidor:puerto/base?parametro=valor
//   postgresql://usuario@/base?host=/carpeta/del/socket&port=5433
struct DestinoRegistro {
    QString controlador;  // "QSQLITE" o "QPSQL"
    QString base;         // la ruta del fichero SQLite o el nombre de la base
    QString servidor, usuario, clave;
    int puerto = -1;
    QString opciones;     // el resto de parámetros de la URI, "a=b;c=d" como los quiere QPSQL
    QString descripcion;  // para los mensajes: la ruta, o la URI sin la clave
    bool esPostgresql() const { return controlador == u"QPSQL"; }
};

ResultadoDe<DestinoRegistro> interpretarDestinoRegistro(const QString& texto);
