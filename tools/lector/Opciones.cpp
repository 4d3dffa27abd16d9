#include "Opciones.h"

const char* const kAyudaLector =
    "Uso: movilant-lector [OPCIONES] FICHERO|CARPETA...\n"
    "     movilant-lector estado --registro REGISTRO\n"
    "     movilant-lector exportar --registro REGISTRO [--salida CARPETA]\n"
    "     movilant-lector informe --registro REGISTRO [--salida CARPETA]\n"
    "     movilant-lector resolver --registro REGISTRO FICHERO PAGINA\n"
    "                              (--por NUEVO | --descartada) [--huella HUELLA]\n"
    "\n"
    "Lee los códigos de barras PDF417 de solicitudes impresas con Movilant, en PDF o en imágenes\n"
    "escaneadas (PNG, JPEG, TIFF), con las páginas en cualquier orden y de varias solicitudes a\n"
    "la vez. Junta las páginas de cada impresión, comprueba que no falte ni sobre ninguna y deja\n"
    "en la carpeta de salida un JSON por solicitud, plazas.csv, con una línea por plaza pedida,\n"
    "e informe.html, que enseña en un navegador cada hoja que volver a escanear o que sobra.\n"
    "De una CARPETA se leen sus PDF e imágenes (PNG, JPEG, JFIF, TIFF, GIF, BMP...); lo que no se\n"
    "lee de ella se dice en el resumen.\n"
    "\n"
    "Con --registro, lo leído se anota además en el registro de la oficina, que junta lo de\n"
    "todas las lecturas: una página escaneada otro día completa la solicitud empezada hoy.\n"
    "«estado» dice cómo está cada solicitud del registro y «exportar» deja sus JSON y\n"
    "plazas.csv (de cada solicitante, su última impresión completa). Una hoja ilegible o que\n"
    "no se abre deja incompletas las solicitudes del registro hasta que se resuelve: «resolver»\n"
    "la da por sustituida por el fichero NUEVO, donde se ha vuelto a escanear y que ya se ha\n"
    "leído con --registro, o por descartada (PAGINA 0 es el fichero entero). «estado» dice la\n"
    "orden que resuelve cada una. «informe» deja el informe.html del registro.\n"
    "\n"
    "Opciones:\n"
    "  -s, --salida CARPETA  carpeta de los resultados: se crea si no existe y no debe tener\n"
    "                        los de otra lectura (si no se da, una nueva en la carpeta actual,\n"
    "                        «lectura-AAAAMMDD-HHMMSS»)\n"
    "  --subcarpetas         lee también las subcarpetas de cada CARPETA\n"
    "  --registro REGISTRO   el registro: un fichero SQLite (se crea al leer el primer lote) o\n"
    "                        una base PostgreSQL que comparten varios puestos, dada por su URI\n"
    "                        (postgresql://usuario:clave@servidor:puerto/base)\n"
    "  --ppp N               resolución a la que se pasan a imagen las páginas de los PDF (200);\n"
    "                        una página que no se lee se vuelve a probar al doble, en\n"
    "                        espejo y más grande\n"
    "  --hilos N             páginas que se leen a la vez (si no se da, una por núcleo)\n"
    "  --sin-progreso        no enseña la barra de avance\n"
    "  --version             escribe la versión y termina\n"
    "  -h, --ayuda           muestra esta ayuda\n"
    "\n"
    "Termina con estado 0 si todas las solicitudes están completas y todo se ha podido leer; con\n"
    "1 si falta alguna página o algo no se lee (el resumen dice qué y dónde); con 2 si los\n"
    "argumentos no valen o los resultados no se pueden escribir.\n";

namespace {

ResultadoDe<int> numero(const QStringList& args, qsizetype& i, int minimo, int maximo) {
    const QString opcion = args[i];
    if (i + 1 >= args.size())
        return Resultado::fallo(QStringLiteral("Falta el valor de %1.").arg(opcion),
                                Errores::ArgumentoIncorrecto);
    bool ok = false;
    const int n = args[++i].toInt(&ok);
    if (!ok || n < minimo || n > maximo)
        return Resultado::fallo(QStringLiteral("El valor de %1 debe ser un número de %2 a %3, no "
                                               "«%4».")
                                    .arg(opcion)
                                    .arg(minimo)
                                    .arg(maximo)
                                    .arg(args[i]),
                                Errores::ArgumentoIncorrecto);
    return n;
}

}  // namespace

ResultadoDe<OpcionesLector> interpretarOpciones(const QStringList& args) {
    OpcionesLector o;
    bool soloFicheros = false;  // tras "--" todo es un fichero
    qsizetype primero = 0;
    if (!args.isEmpty() &&
        (args[0] == u"estado" || args[0] == u"exportar" || args[0] == u"informe" ||
         args[0] == u"resolver")) {
        o.orden = args[0] == u"estado"     ? OrdenLector::Estado
                  : args[0] == u"exportar" ? OrdenLector::Exportar
                  : args[0] == u"informe"  ? OrdenLector::Informe
                                           : OrdenLector::Resolver;
        primero = 1;
    }
    for (qsizetype i = primero; i < args.size(); ++i) {
        const QString& a = args[i];
        if (soloFicheros || !a.startsWith(u'-') || a == u"-") {
            o.entradas.append(a);
        } else if (a == u"--") {
            soloFicheros = true;
        } else if (a == u"-h" || a == u"--ayuda" || a == u"--help") {
            o.ayuda = true;
        } else if (a == u"--version") {
            o.version = true;
        } else if (a == u"-s" || a == u"--salida") {
            if (i + 1 >= args.size() || args[i + 1].isEmpty())
                return Resultado::fallo(QStringLiteral("Falta la carpeta de %1.").arg(a),
                                        Errores::ArgumentoIncorrecto);
            o.salida = args[++i];
        } else if (a == u"--registro") {
            if (i + 1 >= args.size() || args[i + 1].isEmpty())
                return Resultado::fallo(QStringLiteral("Falta el registro de --registro."),
                                        Errores::ArgumentoIncorrecto);
            o.registro = args[++i];
        } else if (a == u"--ppp") {
            const auto n = numero(args, i, 72, 1200);
            if (!n) return n.estado();
            o.lectura.ppp = n.valor();
            o.lectura.pppReintento = 2 * n.valor();
        } else if (a == u"--hilos") {
            const auto n = numero(args, i, 1, 256);
            if (!n) return n.estado();
            o.lectura.hilos = n.valor();
        } else if (o.orden == OrdenLector::Resolver && (a == u"--por" || a == u"--huella")) {
            if (i + 1 >= args.size() || args[i + 1].isEmpty())
                return Resultado::fallo(QStringLiteral("Falta el valor de %1.").arg(a),
                                        Errores::ArgumentoIncorrecto);
            (a == u"--por" ? o.por : o.huella) = args[++i];
        } else if (o.orden == OrdenLector::Resolver && a == u"--descartada") {
            o.descartada = true;
        } else if (a == u"--subcarpetas") {
            o.subcarpetas = true;
        } else if (a == u"--sin-progreso") {
            o.progreso = false;
        } else {
            return Resultado::fallo(QStringLiteral("Opción desconocida: %1.").arg(a),
                                    Errores::ArgumentoIncorrecto);
        }
    }
    if (o.ayuda || o.version) return o;
    if (o.orden != OrdenLector::Leer) {
        const QString orden = args[0];
        if (o.registro.isEmpty())
            return Resultado::fallo(QStringLiteral("«%1» necesita --registro.").arg(orden),
                                    Errores::ArgumentoIncorrecto);
        if (o.orden == OrdenLector::Resolver) {
            if (o.entradas.size() != 2)
                return Resultado::fallo(
                    QStringLiteral("«resolver» necesita el fichero y la página de la hoja."),
                    Errores::ArgumentoIncorrecto);
            bool ok = false;
            o.pagina = o.entradas[1].toInt(&ok);
            if (!ok || o.pagina < 0)
                return Resultado::fallo(
                    QStringLiteral("La página debe ser un número (0 para el fichero entero), no "
                                   "«%1».")
                        .arg(o.entradas[1]),
                    Errores::ArgumentoIncorrecto);
            if (o.por.isEmpty() == !o.descartada)
                return Resultado::fallo(
                    QStringLiteral("«resolver» necesita --por NUEVO o --descartada, uno de los "
                                   "dos."),
                    Errores::ArgumentoIncorrecto);
            return o;
        }
        if (!o.entradas.isEmpty())
            return Resultado::fallo(
                QStringLiteral("«%1» no lee ficheros: sobra «%2».").arg(orden, o.entradas[0]),
                Errores::ArgumentoIncorrecto);
        return o;
    }
    if (o.entradas.isEmpty())
        return Resultado::fallo(QStringLiteral("Falta algún PDF, imagen o carpeta que leer."),
                                Errores::ArgumentoIncorrecto);
    return o;
}
