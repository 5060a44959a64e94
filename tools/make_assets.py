#!/usr/bin/env python3
"""Writes stand-in Czech text files into assets/ until the real translation arrives.

The files copy the shape of the real ones exactly: byte sizes, line and
section layout, and which letters above 0x7F occur, how often and in which
file. The installer and its tests only ever see that shape, so they can be
built now and keep passing when the real files replace these.

The text uses the game's own letter set: Windows-1250, but with the caron
letters the game font lacks swapped for look-alikes or plain letters.

Usage: python3 tools/make_assets.py
"""

import heapq
import random
import re
from collections import Counter
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / "assets"
SEED = 2003

# The game font lacks these letters; the text uses look-alikes or plain letters.
LETTERS = str.maketrans("čěňřďťČĚŇŘĎŤ", "çëńrdtÇËŃRDT")

ALL = {0, 1, 2, 3, 4}
# Letter above 0x7F -> (count over all five files, files it occurs in).
HIGH = {
    "Š": (5, {1, 2, 3}),
    "Ž": (22, {0, 1, 3, 4}),
    "š": (680, ALL),
    "ž": (1258, ALL),
    "©": (101, {1}),
    "Ç": (10, {1, 2, 3}),
    "Ú": (4, {0, 1, 2, 4}),
    "á": (2324, ALL),
    "ç": (619, ALL),
    "é": (1229, ALL),
    "ë": (1658, ALL),
    "í": (2922, ALL),
    "ń": (45, {1, 2, 3, 4}),
    "ó": (9, {1}),
    "ů": (506, ALL),
    "ú": (59, {1, 2, 3, 4}),
    "ý": (669, ALL),
}
# (name, size in bytes, ends with a line break)
FILES = [
    ("Qm2.dei", 2274, False),
    ("Qm2.dem", 75790, False),
    ("Qm2.min", 12536, True),
    ("Qm2.msg", 9691, True),
    ("game.dlg", 54521, True),
]
DEM_LONGEST = 1024

# Share of a file's text written from templates; the rest is exact-count
# top-up phrases and plain padding.
ALPHA = {0: 0.96, 1: 0.975, 2: 0.975, 3: 0.93, 4: 0.975}
# Templates aim a little under each count so top-ups only ever add letters.
BETA = 0.995
SAMPLE = 4


def adjust(text):
    return text.translate(LETTERS)


def words(text):
    return [adjust(w.strip()) for w in text.split("|") if w.strip()]


def high(text):
    return Counter(ch for ch in text if ord(ch) > 0x7F)


def capital(text):
    return text[:1].upper() + text[1:]


# --- word lists (plain Czech; adjust() maps them to the game's letters) ----

W = {}
W["KDO_M"] = words(
    "starý kovář|mladý rytíř|král|poustevník|kupec|lovec|mnich|čaroděj|skřet|obr|vlkodlak|"
    "žoldák|strážce brány|kněz|hostinský|pastýř|baron|zloděj|trpaslík|elf|mág|vůdce skřetů|"
    "muž z vesnice|cizinec|posel|rybář|mlynář|bard|šaman|kat|žebrák|hrobník|hrdina|"
    "kapitán stráže|převozník|písař|léčitel|alchymista|sedlák|voják|kovářův syn|starosta|"
    "lesník|Bořek|Kazimír|Radovan|Vítek|Dobromil|Zbyšek|Ctibor|Jaromír|Vojtěch|Lubomír|"
    "Ondřej|Matěj|Šimon|Čeněk|Přemysl|Bohuš|starý žoldnéř|mužík z hor|zbrojíř|tesař|pekař")
W["BYL_M"] = words(
    "spal|čekal|bojoval|zpíval|žil|pracoval|hledal poklad|lovil zvěř|zemřel|zmizel|pil víno|"
    "sbíral byliny|kopal hrob|stavěl zeď|hlídal bránu|četl staré knihy|kul meče|prodával ryby|"
    "ležel raněný|viděl ducha|našel starý meč|potkal draka|ztratil svůj meč|zabil vlka|"
    "trávil noci|vařil lektvary|psal dopisy|sloužil králi|odpočíval|prohrál v kostky|"
    "držel stráž|snil o zlatě|zakopal truhlu|ukryl mapu|slyšel zvony|hrál na loutnu|"
    "čekal na posla|léčil raněné|počítal zlaťáky|učil se kouzlit")
W["KDO_F"] = words(
    "stará žena|čarodějka|královna|dívka|vědma|kněžna|hostinská|princezna|bylinkářka|vdova|"
    "kupcova žena|elfka|lovkyně|kovářova dcera|pradlena|jeptiška|mlynářka|stará chůva|"
    "Jarmila|Libuše|Ludmila|Dobroslava|Milena|Věra|Zdislava|Božena|Radka|Anežka|Žofie|"
    "mladá pastýřka|tkadlena|kuchařka z hradu")
W["BYLA_F"] = words(
    "spala|čekala|bojovala|zpívala|žila|pracovala|hledala poklad|sbírala byliny|zemřela|"
    "pila víno|hlídala bránu|četla staré knihy|prodávala ryby|ležela raněná|viděla ducha|"
    "našla starý meč|potkala draka|vařila lektvary|psala dopisy|sloužila králi|odpočívala|"
    "tančila|plakala|zmizela|tkala plátno|léčila raněné|věštila z kostí|držela stráž|"
    "snila o zlatě|ukryla mapu|slyšela zvony|čekala na posla|zakopala truhlu")
W["KDO"] = W["KDO_M"] + W["KDO_F"]
W["DELA"] = words(
    "čeká|spí|bydlí|pracuje|žije|bojuje|hlídá|prodává zbraně|sbírá byliny|hledá svého bratra|"
    "vaří pivo|léčí raněné|učí mladé|vypráví příběhy|kuje meče|sedí|zpívá|pije|loví|staví loď|"
    "čte knihy|mluví s duchy|počítá zlaťáky|se skrývá|se modlí|drží stráž|sbírá daně|"
    "chová koně|peče chleba|prodává ryby|hraje v kostky|kope jámu|tká plátno")
W["KDY"] = words(
    "včera|dnes ráno|před mnoha lety|v noci|za úsvitu|při západu slunce|loni v zimě|dávno|"
    "tehdy|brzy ráno|po bitvě|před válkou|minulý týden|o půlnoci|každý den|celé léto|v létě|"
    "na jaře|na podzim|za starých časů|toho dne|po celý den|týden před bouří|za vlády krále Oty|"
    "za bouřky|po dlouhé zimě|před třemi dny|jednou v noci|v den svatby|po pohřbu krále")
W["KDE"] = words(
    "v lese|u řeky|na věži|za horami|pod mostem|ve sklepě|v jeskyni|na hradě|v hostinci|"
    "u brány|v bažinách|na náměstí|v kobkách|za řekou|na severu|na jihu|v podzemí|na hřbitově|"
    "v klášteře|u studny|v mlýně|na tržišti|v paláci|na mýtině|v horách|u jezera|v pevnosti|"
    "v ruinách|na pobřeží|v přístavu|ve městě|ve vesnici|za hradbami|v údolí|v chrámu|"
    "na ostrově|u staré cesty|v Temném hvozdu|ve Vestorině|pod skálou|na bojišti|v dračí sluji|"
    "u kovárny|na poli|v zahradě|v kapli|na rozcestí|u šibenice|v podhradí|na kopci|"
    "před trónem|v trónním sále")
W["LEZI"] = words("je|leží|stojí|čeká|prý je|prý leží|dodnes stojí|zůstává|se ukrývá")
W["VEC_NOM"] = words(
    "starý meč|zlatý poklad|kamenná brána|mrtvý rytíř|tajná chodba|rozbitý vůz|prázdná truhla|"
    "stará mapa|dračí hnízdo|opuštěný mlýn|zarostlá cesta|kouzelný kruh|stará studna|temná věž|"
    "zlomený meč|ztracený prsten|spící drak|hrob neznámého krále|oltář|socha bohyně|"
    "vchod do podzemí|tábor skřetů|most přes řeku|kamenný obelisk|truhla plná zlata|"
    "kniha kouzel|železná klec|hromada kostí|zřícená kaple|malá chýše|černý kůň|rudý krystal|"
    "studánka|zlatá koruna|zapomenutý oltář|bílá věž|dračí lebka|kouzelné zrcadlo|stará loď|"
    "šibenice|lovecký zámeček|železný klíč|hrob statečného muže|zbořená zeď|ohniště|"
    "rezavá zbroj|sud vína|žulový kříž|kamenný stůl|mrtvý kůň|prázdný trón|starý trón")
W["VEC_ACC"] = words(
    "starý meč|zlatý klíč|starou mapu|kouzelnou hůl|lektvar|knihu kouzel|prsten|amulet|"
    "dračí vejce|stříbrnou dýku|železnou helmu|korunu|truhlu zlata|svitek|pochodeň|lano|"
    "luk a šípy|štít|sekeru|měšec|dopis|pečeť|talisman|runový kámen|hlavu draka|"
    "ztracenou knihu|tajný dopis|léčivé byliny|vzácný kámen|kus chleba|džbán vína|"
    "kouzelný prsten|černou perlu|zlaté žezlo|kožený vak|lovecký nůž|starou loutnu|"
    "železný klíč|vlčí kůži|svěcenou vodu|krystal|zápisník|mapu podzemí|hrst stříbra|"
    "pytel mouky|kouzelný amulet|kovářské kladivo|rudý drahokam|zbroj|kopí|roh|deník")
W["IMP_KAM"] = words("Přines|Odnes|Zanes|Dopravi|Pošli|Doruč|Vrať|Dones|Ukryj|Ukaž|Vezmi")
W["IMP"] = words(
    "Najdi|Znič|Schovej|Dej mi|Prodej mi|Hledej|Chraň|Ukaž mi|Ukradni|Očisti|Oprav|Hlídej|"
    "Vezmi si|Přines mi|Zakopej|Nech si|Neztrať|Prohlédni si")
W["KAM"] = words(
    "do města|na hrad|do jeskyně|k řece|do hostince|ke kováři|do kláštera|na věž|do lesa|"
    "k bráně|za králem|do přístavu|do podzemí|na hřbitov|k jezeru|do údolí|do chrámu|na sever|"
    "na jih|do pevnosti|do vesnice|ke starostovi|k poustevníkovi|za čarodějkou|do mlýna|"
    "na tržiště|domů|do paláce|za hranice|na ostrov|do Vestoriny|ke strážím|do kaple")
W["MUSIS"] = words(
    "Musíš|Musíme|Nesmíš|Chceš|Zkus|Pokus se|Je třeba|Nemůžeš|Můžeš|Měl bys|Máš|Musíte|"
    "Zkuste|Dokážeš|Nezapomeň")
W["INF"] = words(
    "najít|přinést|zničit|ukrást|vrátit|prodat|schovat|ukázat|opravit|očistit|ochránit|"
    "získat|koupit|donést|hlídat|vyměnit|zakopat|odnést")
W["RIKA"] = words(
    "Říká se, že|Vím, že|Myslím, že|Je známo, že|Prý|Lidé říkají, že|Každý ví, že|"
    "Kupci vyprávějí, že|Stará píseň praví, že|V kronice se píše, že|Nikdo nevěří, že|Možná|"
    "Zdá se, že|Stráže tvrdí, že|Děti si šeptají, že|Je pravda, že|Vypráví se, že")
W["OTAZ"] = words(
    "Viděl jsi|Máš|Kdo ukradl|Kde jsi našel|Kolik chceš za|Potřebuješ|Hledáš|Kdo má|"
    "Prodáš mi|Kde najdu|Znáš|Nesl jsi|Kdo vzal|Proč chceš|Ukážeš mi|Neviděl jsi")
W["PRINESES"] = words(
    "mi přineseš|najdeš|zničíš|mi vrátíš|mi ukážeš|získáš|doneseš králi|ukradneš|schováš|"
    "mi prodáš|uchráníš|přineseš do kláštera")
W["ODMENA"] = words(
    "dostaneš odměnu|dám ti sto zlatých|budeš bohatý|král tě odmění|otevřu ti bránu|"
    "naučím tě kouzlo|prodám ti koně|řeknu ti tajemství|pustím tě dál|budeš vítán|"
    "dám ti svůj meč|stane se z tebe rytíř|zaplatím ti zlatem|vesnice ti poděkuje|"
    "ukážu ti cestu|dám ti najíst|budeš mít můj vděk|pomohu ti|dostaneš nový štít")
W["VYKRIK"] = words(
    "Pozor na draka!|Ke zbraním!|Utíkej!|Ať žije král!|Zpátky!|Pomoc!|Stůj!|Za krále!|"
    "Smrt skřetům!|Běž!|Hoří!|Zavřete bránu!|Vpřed!|Drž se!|Nestřílejte!|Ticho!|Rychle pryč!|"
    "Ještě ne!|Tudy!|Schovej se!|Už jdou!|Držte štíty!|Zachraňte děti!")
W["KUDY"] = words(
    "přes les|přes most|přes bažiny|kolem řeky|údolím|horami|podzemím|kolem věže|přes hřbitov|"
    "pouští|kolem mlýna|přes starý brod|soutěskou|lesem plným vlků|kolem ruin|po staré silnici|"
    "přes průsmyk|po břehu jezera|přes močály|kolem šibenice")
W["ZVUK"] = words(
    "vytí vlků|zvony|zpěv|křik|bubny skřetů|dusot koní|šepot|pláč|hrom|řinčení zbraní|"
    "troubení rohů|smích|vzdálené volání|krákání havranů|zvuk kladiva|žalostný nářek")
W["ODKUD"] = words(
    "z lesa|z hor|z věže|ze sklepa|z bažin|od řeky|z údolí|z podzemí|z hřbitova|od jezera|"
    "zpoza hradeb|z jeskyně|od brány|z kláštera|z dálky|od mlýna")
W["DOBA"] = words(
    "sto let|dlouho|od války|od zimy|mnoho let|celé věky|tři dny|od smrti krále|od jara|"
    "dvě stě let|od velké bouře|týden|od požáru|od dob našich dědů")
W["POZDRAV"] = words(
    "Buď zdráv|Vítej|Dobrý den|Zdravím tě|Sláva ti|Nazdar|Dobrý večer|Buď pozdraven|Zdar|"
    "Vítám tě|Dobré ráno|Hej ty")
W["OSLOV"] = words(
    "poutníku|cizinče|příteli|hrdino|mladíku|pane|rytíři|chlapče|bratře|vojáku|synku|"
    "dobrý muži|statečný bojovníku|kamaráde|tuláku|můj pane")
W["CHCES"] = words(
    "tu chceš|potřebuješ|mi neseš|tu hledáš|pro tebe mohu udělat|si dáš|víš o drakovi|"
    "říkáš na to|ode mne chceš|tu děláš tak pozdě|chceš koupit|za to chceš")
W["DUVOD"] = words(
    "musím pracovat|čekám na krále|hledám svého bratra|mám hodně práce|musím do města|"
    "stráž mě volá|kovárna nepočká|pec vychladne|jdu na trh|musím nakrmit koně|"
    "zítra je svatba|musím se modlit|nesu dopis|hosté čekají")
W["FRAZE"] = words(
    "To je dobrá zpráva.|To je zlé.|To je nemožné!|To je skvělé.|To je smutné.|Děkuji ti.|"
    "Nech mě být.|Nevím nic.|Jdi pryč!|Pojď dál.|Posaď se.|Mluv rychle.|Rozumím.|Nevěřím ti.|"
    "Počkej chvíli.|Přijď zítra.|Nemám peníze.|Mám žízeň.|Buď opatrný.|Hodně štěstí.|"
    "Ať tě bohové chrání.|Mlč!|Uvidíme se.|Zaplať předem.|Přísahám.|Na zdraví!|"
    "Jen pojď blíž.|Vím, co hledáš.|Nejsi odsud, že?|Tady nejsi vítán.|Kéž by to byla pravda.|"
    "Mám pro tebe práci.|Dveře jsou zavřené.|Dnes nic neprodám.|Pivo je dobré.|Jídlo je drahé.|"
    "Už je pozdě.|Už nemohu dál.|Když myslíš.|Že by?|Můžeš jít.|Žádný strach.|Může být.|"
    "Stráže už jdou!|Nikomu to neříkej.|To ví každé dítě.|Ještě jedno pivo!|Nebojím se tě.|"
    "Tvůj meč je tupý.|Vypadáš unaveně.|Taková je cena.|Bohové nás opustili.")
W["JMENO_M"] = words(
    "Bořek|Kazimír|Radovan|Vítek|Dobromil|Zbyšek|Ctibor|Jaromír|Vojtěch|Lubomír|Ondřej|Matěj|"
    "Čeněk|Šimon|Jiří|Přemysl|Bohuš|Vácslav|Drahoš|Soběslav")
W["ROLE"] = words(
    "kovář|kupec|lovec|strážce|hostinský|písař|rybář|léčitel|zbrojíř|převozník|mnich|tesař|"
    "pekař|poutník|žoldnéř|sluha na hradě|posel krále|hrobník")
W["CENA"] = words(
    "sto zlatých|deset stříbrných|dva zlaťáky|hrst mědi|tvůj meč|službu|pět set zlatých|"
    "jen pár drobných|tvého koně|polovinu pokladu|tři stříbrné|dvacet zlatých")

# Texts with one accented letter and nothing else above 0x7F: they top up
# a count to its exact value.
TOPUP = {
    "š": "Pak odešel.|Je to naše.|Byl to šaman.|Byla to duše.|Odešla.",
    "ž": "Už je to tak.|Už jdou.|Byl to muž.|Jde o život.|Už to bylo.|Ten muž.",
    "á": "Dobrá.|Tak pravil pán.|Bylo to dávno.|Tak to bylo, pane, dávno.",
    "ç": "Je čas.|Kde je meč?|Je na to čas.|Pak odejdou pryč.",
    "é": "To je dobré.|Bylo to zlé.|Tak je to jisté.|Dobré.",
    "ë": "Kde jsou děti?|Bylo to někde tam.|Je to jen tělo.|Opět tam.",
    "í": "Nic víc.|Kdo ví.|Nikdo neví.|Tak to stojí.",
    "ů": "Vrať se domů.|Tak pojď dolů.|Je tam dům.",
    "ý": "Byl to dobrý den.|Je to nový den.|Byl to starý pes.",
    "ú": "Je to úkol.|Pak nastal úsvit.|Byl to jen úder.",
    "ń": "Pozor na oheň.|Tam je zbraň.|Dej mu zbraň.",
    "ó": "Kde je trón?|Tak padl trón.",
    "Š": "Šel tam.|Šel sem.",
    "Ž": "Žezlo je tam.|Žil tam.",
    "Ç": "Čas je zlato.|Čas je tady.",
    "Ú": "Útok!|Úder!",
}
TOPUP = {ch: words(text) for ch, text in TOPUP.items()}

# Plain ASCII texts that fill a file to its exact size.
PAD = {
    "story": words(
        "Tak to bylo.|Bylo to tam.|A pak?|Tak to je.|Nebo ne.|Potom odjeli.|Pak prisli.|"
        "Bylo jich mnoho.|Bylo to zlo.|Bojovali dlouho.|Padli.|A to je konec.|Zbyl jen popel.|"
        "Nikdo neodolal.|Bylo po boji.|Potom bylo ticho.|Noc.|Tma.|Mlha.|Stop!|Hned.|Ne.|Hm."),
    "quest": words(
        "Pak se vrat.|Bude to boj.|Je to tvoje povinnost.|Najdi ho.|Jdi hned.|Bez obav.|"
        "Pak prijd sem.|Pak to bude dobre.|Pozor!|Hned!|Tudy.|Jdi.|Ne.|Hm."),
    "message": words("Pozor!|Ano.|Hned.|Zkus to znovu.|Ne.|Tudy.|Stop!|Konec.|Hm."),
    "talk": words(
        "Ano.|Ne.|Tak jo.|Hm.|Dobre.|Sbohem.|Pozor!|Co ted?|Jak to?|Opravdu?|Jsem tady.|"
        "Kdo jsi?|Pomoc!|Nashledanou.|Jen do toho.|Ano, pane.|Ne, pane.|To nic.|Tak to je.|Ted!"),
    "item": [" II", " III", " IV", " V", " VI", " VII", " VIII"],
}

STORY = [
    "{KDY} {KDO_M} {BYL_M} {KDE}.",
    "{KDY} {KDO_F} {BYLA_F} {KDE}.",
    "{KDO_M} {BYL_M} {KDE}.",
    "{KDO_F} {BYLA_F} {KDE}.",
    "{KDE} {LEZI} {VEC_NOM}.",
    "{RIKA} {KDO_M} {BYL_M} {KDE}.",
    "{RIKA} {KDO_F} {BYLA_F} {KDE}.",
    "{RIKA} {KDE} {LEZI} {VEC_NOM}.",
    "{KDO} {DELA} {KDE}.",
    "{KDY} je slyšet {ZVUK} {ODKUD}.",
    "Cesta {KAM} vede {KUDY}.",
    "{VEC_NOM} je tu už {DOBA}.",
    "{KDO_M} říká, že {KDE} {LEZI} {VEC_NOM}.",
    "{KDO_F} říká, že {KDE} {LEZI} {VEC_NOM}.",
    "{KDY} {KDE} {LEZI} {VEC_NOM}.",
]
QUEST = STORY + [
    "{IMP_KAM} {VEC_ACC} {KAM}.",
    "{IMP} {VEC_ACC}.",
    "{MUSIS} {INF} {VEC_ACC}.",
    "{MUSIS} {INF} {VEC_ACC} {KDE}.",
    "Když {PRINESES} {VEC_ACC}, {ODMENA}.",
    "Když {PRINESES} {VEC_ACC}, {ODMENA}.",
    "{MUSIS} jít {KAM}.",
]
TALK = QUEST + [
    "{POZDRAV}, {OSLOV}.",
    "{POZDRAV}, {OSLOV}.",
    "Co {CHCES}, {OSLOV}?",
    "Co {CHCES}?",
    "Nemám čas, {DUVOD}.",
    "{FRAZE}",
    "{FRAZE}",
    "{FRAZE}",
    "{VYKRIK}",
    "{OTAZ} {VEC_ACC}?",
    "Kde je {VEC_NOM}?",
    "Proč {KDO_M} {BYL_M} {KDE}?",
    "Jmenuji se {JMENO_M} a jsem {ROLE}.",
    "Za {VEC_ACC} chci {CENA}.",
    "Kdo je {KDO_M}?",
]
MESSAGE = [
    "{MSG}",
    "{MSG}",
    "{MSG_VEC} {VEC_ACC}.",
    "{MSG_VEC} {VEC_ACC}.",
    "{VYKRIK}",
]
W["MSG_VEC"] = words(
    "Získal jsi|Nemáš|Ztratil jsi|Prodal jsi|Koupil jsi|Použil jsi|Potřebuješ|Našel jsi|"
    "Nemůžeš nést|Nelze použít|Nelze prodat|Zahodil jsi|Dostal jsi|Vyrobil jsi|Opravil jsi")
W["MSG"] = words(
    "Hra byla uložena.|Hra byla nahrána.|Nemáš dost zlata.|Tvůj batoh je plný.|Nelze použít.|"
    "Dveře jsou zamčené.|Cesta je zavřená.|Nikdo tu není.|Tady se nedá spát.|Kouzlo selhalo.|"
    "Jsi otráven.|Jsi zraněn.|Zemřel jsi.|Úroveň zvýšena.|Nová mapa.|Nový úkol.|Úkol splněn.|"
    "Úkol selhal.|Nedostatek many.|Zásah!|Minul jsi.|Kritický zásah!|Nepřítel utekl.|"
    "Nepřítel je mrtev.|Obchodník nemá peníze.|Truhla je prázdná.|Zámek je příliš složitý.|"
    "Past zneškodněna.|Spustil jsi past!|Jsi příliš unavený.|Musíš si odpočinout.|"
    "Noc se blíží.|Svítá.|Začíná pršet.|Je zima.|Jsi hladový.|Máš žízeň.|Kůň je vyčerpaný.|"
    "Loď odplouvá.|Brána se otevřela.|Brána je zavřená.|Slyšíš kroky.|Někdo se blíží.|"
    "Stráže tě zpozorovaly!|Ukradl jsi zlato.|Byl jsi okraden.|Nový zápis v deníku.|"
    "Opravdu chceš skončit?|Opravdu chceš přepsat pozici?|Není kam uložit hru.|"
    "Soubor je poškozený.|Síla se zvýšila.|Obratnost se zvýšila.|Moudrost se zvýšila.|"
    "Zdraví je obnoveno.|Mana je obnovena.|Učíš se nové kouzlo.|Kouzlo je příliš těžké.|"
    "Tento předmět nelze nést.|Obchodník už nic nemá.|Nemáš volné místo.|Jsi v bezpečí.|"
    "Cítíš se silnější.|Svitek se rozpadl.|Lektvar účinkuje.|Účinek vyprchal.|"
    "Jsi prokletý.|Kletba byla zrušena.|Postava se nemůže hýbat.|Družina je úplná.|"
    "Mapa je neúplná.|Zvolil jsi lehkou obtížnost.|Zvolil jsi těžkou obtížnost.|"
    "Tvé zdraví je nízké.|Zbraň je poškozená.|Měšec je prázdný.|Děkujeme za hru.|"
    "Hledáš něco?|Všechno je ztraceno.|Město je uzavřené.|Svět je v ohrožení.|"
    "Dveře se nedají otevřít.|Během noci jsi odpočinul.|Něco se změnilo.|Cesta je volná.|"
    "Žádné zlato.|Žádný předmět.|Čas vypršel.|Šíp zasáhl cíl.|Štít je zničený.|"
    "Tvé jméno je uloženo.|Někdo tě sleduje.|Zvěř utekla.|Obchod je zavřený.|"
    "Tvé kouzlo je silnější.|Dveře jsou otevřené.|Tvůj kůň je pryč.|Svíce dohořela.")
W["MSG"] = list(dict.fromkeys(W["MSG"]))

NAME_TEMPLATES = ["{ADJ_M} {N_M}", "{ADJ_F} {N_F}", "{ADJ_N} {N_N}", "{N_ANY} {GEN}"]
W["N_M"] = words(
    "meč|štít|prsten|klíč|luk|amulet|kámen|pás|plášť|roh|krystal|svitek|talisman|lektvar|"
    "drahokam|opasek|měšec|nůž|kyj|oštěp|řetěz|medailon|kalich|kotel|buben|zvon|pohár|deník|"
    "kompas|koš|sekáč|vak")
W["N_F"] = words(
    "sekera|hůl|kniha|mapa|koruna|lampa|helma|dýka|zbroj|svíce|lahev|runa|čepel|kápě|maska|"
    "truhla|flétna|loutna|brož|spona|rukavice|kuše|přilba|šavle|palice|ozdoba|píšťala")
W["N_N"] = words(
    "kopí|žezlo|zrcadlo|vejce|srdce|oko|kladivo|brnění|pero|zlato|kolo|sedlo|víno|pouzdro|"
    "roucho|křeslo|jablko|semínko|kopyto|vědro")
W["N_ANY"] = W["N_M"] + W["N_F"] + W["N_N"]
W["ADJ_M"] = words(
    "starý|zlatý|stříbrný|železný|ohnivý|ledový|kouzelný|černý|bílý|krvavý|svatý|prokletý|"
    "dračí|trpasličí|elfí|královský|dlouhý|těžký|lehký|malý|velký|ostrý|rezavý|zelený|modrý|"
    "rudý|temný|zářivý|lovecký|kostěný|dubový|kožený|mosazný|bronzový|měděný|vzácný|"
    "posvátný|kamenný")
W["ADJ_F"] = [w[:-1] + "á" if w.endswith("ý") else w for w in W["ADJ_M"]]
W["ADJ_N"] = [w[:-1] + "é" if w.endswith("ý") else w for w in W["ADJ_M"]]
W["GEN"] = words(
    "krále|stínů|moci|života|ohně|mága|draka|bouře|zimy|noci|světla|hvězd|lesa|hor|mrtvých|"
    "obra|věštce|poutníka|rytíře|čarodějky|pravdy|síly|rychlosti|ticha|smrti|soumraku|hněvu|"
    "moudrosti|zdraví|odvahy|štěstí|skřetů|poustevníka|žáru")
# Every list needs these two, so they are placed by hand.
NAMES_FIXED = {10: adjust("Žezlo noci"), 57: adjust("Úlomek hvězdy")}

TITLES = words(
    "Hrad Vestorina|Temný hvozd|Dračí sluj|Věž mága|Stříbrné jezero|Bažiny smutku|"
    "Klášter svaté Anny|Přístav u Skály|Skřetí tábor|Mlýn u brodu|Průsmyk větrů|"
    "Ruiny Starého města|Královská hrobka|Šedé hory|Zlatý důl|Vesnice Lhota|Údolí stínů|"
    "Kamenný most|Hřbitov pod skálou|Ostrov mlh|Vlk obecný|Skřet válečník|Obr z hor|"
    "Drak ohnivý|Bazilišek|Netopýr obří|Kostlivec|Vlkodlak|Bludička|Vodník|Rusalka|Jezinka|"
    "Černý rytíř|Duch kněžny|Krysí král|Pavouk jeskynní|Medvěd|Divočák|Harpyje|Troll|"
    "Kovář Bořek|Kupec Radovan|Čarodějka Zdislava|Poustevník Ctibor|Král Ota|Královna Ludmila|"
    "Kapitán Jaromír|Vědma Libuše|Hostinský Matěj|Mnich Vojtěch|Baron z Lhoty|Bard Lubomír|"
    "Šaman skřetů|Léčitelka Anežka|Převozník Bohuš|Žoldák Vítek|Písař Dobromil|"
    "Lovkyně Milena|Starosta Přemysl|Kněz Ondřej|Meč krále Oty|Kniha stínů|Koruna zimy|"
    "Amulet života|Prsten moci|Hůl mága|Srdce draka|Lektvar síly|Runový kámen|Žezlo noci|"
    "Dračí vejce|Svitek ohně|Černá perla|Stříbrná dýka|Kouzelné zrcadlo|Zbroj trpaslíků|"
    "Řád rytířů|Cech kupců|Bratrstvo stínů|Skřetí klany|Lesní lid|Trpaslíci|Elfové|"
    "Válka o průsmyk|Velká bouře|Pád Starého města|Kletba krále|Kouzla ohně|Kouzla vody|"
    "Kouzla země|Kouzla vzduchu|Léčivé byliny|Jedy a protijedy|Mince a ceny|Kalendář|"
    "Bohové|Pověsti|Hudba a tanec|Zbraně|Zbroje")
CREDIT_WORK = words(
    "Obraz hradu|Hudba k boji|Mapa světa|Zvuky lesa|Kresba draka|Portrét krále|"
    "Písně z hostince|Ikony předmětů|Obraz Vestoriny|Hudba v titulcích|Animace kouzel|"
    "Kresby postav|Zvuky zbraní|Mapa podzemí|Obraz kláštera|Hlasy skřetů|Písmo a ikony|"
    "Úvodní obraz|Texty dialogů|Překlad do češtiny|Korektura textů|Hudba v jeskyních|"
    "Zvuky bažin|Obraz přístavu|Kresba mapy|Hudba na hradě")
CREDIT_WHO = words(
    "Jan Novák|Petr Dvořák|Eva Černá|Tomáš Veselý|Jiří Kučera|Lucie Procházková|Martin Horák|"
    "Jana Němcová|Pavel Marek|Věra Pokorná|Karel Růžička|Zdeněk Šimek|Hana Králová|"
    "Ondřej Beneš|Michal Fiala|Alena Sedláčková|Josef Doležal|Lenka Zemanová|David Kolář|"
    "Marie Navrátilová|Jakub Čermák|Filip Vaněk|Tereza Jelínková|Lukáš Říha|Kateřina Žáková|"
    "Roman Šťastný")
W["ROK"] = ["2001", "2002", "2003", "2004"]
ORDINALS = words(
    "první|druhá|třetí|čtvrtá|pátá|šestá|sedmá|osmá|devátá|desátá|jedenáctá|dvanáctá|"
    "třináctá|čtrnáctá|patnáctá|šestnáctá|sedmnáctá|osmnáctá|devatenáctá|dvacátá|"
    "dvacátá první|dvacátá druhá|dvacátá třetí|dvacátá čtvrtá|dvacátá pátá|dvacátá šestá")
SPEAKERS = ["KOVAR", "STRAZ", "KUPEC", "KRCMA", "POUST", "RYTIR",
            "DIVKA", "LOVEC", "VEDMA", "SKRET", "BARON", "MNICH"]


def parse(template):
    bits = re.split(r"\{(\w+)\}", adjust(template))
    parts = []
    for i, bit in enumerate(bits):
        if i % 2:
            parts.append(W[bit])
        elif bit:
            parts.append([bit])
    return parts


TEMPLATES = {}
for kind, group in [("story", STORY), ("quest", QUEST), ("talk", TALK), ("message", MESSAGE),
                    ("item", NAME_TEMPLATES)]:
    TEMPLATES[kind] = [parse(t) for t in group]


class Writer:
    """Builds one file's text, keeping every accented letter near its share.

    Each slot of a template is filled with the candidate (out of a few drawn
    at random) that brings the running letter counts closest to their target
    rate; no candidate may push a count past its final target.
    """

    def __init__(self, rng, index, targets, plan):
        self.rng = rng
        self.allowed = {chr(c) for c in range(0x20, 0x7F)}
        self.allowed |= {ch for ch, (_, items) in HIGH.items() if index in items}
        self.caps = dict(targets)
        self.rate = {ch: BETA * n / plan for ch, n in targets.items()}
        self.count = Counter()
        self.n = 0

    def fits(self, text, count):
        if any(ch not in self.allowed for ch in text):
            return False
        return all(count[ch] + k <= self.caps[ch] for ch, k in high(text).items()
                   if ch in self.caps)

    def cost(self, text, count, n):
        extra = high(text)
        total = n + len(text)
        return sum((count[ch] + extra[ch] - rate * total) ** 2 for ch, rate in self.rate.items())

    def choose(self, options, count, n, first, exclude=()):
        def variant(option):
            return capital(option) if first else option

        drawn = [options[int(self.rng.random() * len(options))] for _ in range(SAMPLE)]
        for pool in (drawn, options):
            best = None
            for option in pool:
                text = variant(option)
                if text in exclude or not self.fits(text, count):
                    continue
                score = self.cost(text, count, n)
                if best is None or score < best[0]:
                    best = (score, text)
            if best:
                return best[1]
        return None

    def compose(self, parts, exclude=()):
        count = Counter(self.count)
        n = self.n
        out = ""
        for part in parts:
            text = self.choose(part, count, n, not out, exclude if len(parts) == 1 else ())
            if text is None:
                return None
            count.update(high(text))
            n += len(text)
            out += text
        return out

    def sentence(self, kind, exclude=()):
        templates = TEMPLATES[kind]
        for _ in range(40):
            text = self.compose(templates[int(self.rng.random() * len(templates))], exclude)
            if text is not None and text not in exclude:
                return text
        raise RuntimeError("no template fits the letter counts left for " + kind)

    def commit(self, text):
        assert self.fits(text, self.count), text
        self.count.update(high(text))
        self.n += len(text)

    def line(self, kind, goal, tries=1):
        """Sentences of kind until the running text length reaches goal.

        A sentence that would overshoot ends the line, unless another of the
        tries fits.
        """
        text = ""
        misses = 0
        while self.n < goal and misses < tries:
            piece = (" " if text else "") + self.sentence(kind)
            if text and self.n + len(piece) > goal:
                misses += 1
                continue
            self.commit(piece)
            text += piece
        return text


class Line:
    def __init__(self, text, prefix="", target=0, open_end=False):
        self.prefix = prefix      # fixed start such as "#", not part of the text
        self.text = text
        self.target = target      # planned text length; top-ups go where most is missing
        self.open_end = open_end  # may take extra sentences at its end

    def full(self):
        return self.prefix + self.text


def key_for(name, used, lengths=(2, 3)):
    """A short upper-case key from a name's initials, unique within the file."""
    plain = name.translate(str.maketrans(
        "áçéëíńóúůýšžÁÇÉËÍŃÓÚŮÝŠŽ", "aceeinouuyszACEEINOUUYSZ")).upper()
    parts = re.findall(r"[A-Z]+", plain)
    letters = "".join(parts)
    tries = []
    if len(parts) >= 2:
        tries.append(parts[0][0] + parts[1][0])
        tries.append(parts[0][:2] + parts[1][0])
        tries.append(parts[0][0] + parts[1][:2])
    tries.append(letters[:3])
    tries.append(letters[:2])
    tries += [letters[:2] + d for d in "123456789"]
    tries += [letters[0] + "%02d" % d for d in range(100)]
    for key in tries:
        if len(key) in lengths and key not in used:
            used.add(key)
            return key
    raise RuntimeError("no free key for " + name)


def split_evenly(total, count, rng, low, high_):
    """count integers in [low, high_] summing to total, varied but deterministic."""
    base, extra = divmod(total, count)
    values = [base + (1 if i < extra else 0) for i in range(count)]
    assert low <= min(values) and max(values) <= high_
    for _ in range(count * 3):
        i, j = int(rng.random() * count), int(rng.random() * count)
        if i != j and values[i] < high_ and values[j] > low:
            values[i] += 1
            values[j] -= 1
    return values


def allocate(remaining, budgets):
    """Spread each letter's remaining count over the files allowed to hold it."""
    targets = {f: {} for f in budgets}
    for ch, (_, items) in HIGH.items():
        if ch == "©":
            continue
        files = [f for f in sorted(budgets) if f in items]
        left = remaining[ch] - len(files)
        assert left >= 0, ch
        weight = sum(budgets[f] for f in files)
        shares = {f: left * budgets[f] / weight for f in files}
        got = {f: int(shares[f]) for f in files}
        order = sorted(files, key=lambda f: (got[f] - shares[f], f))
        for f in order[:left - sum(got.values())]:
            got[f] += 1
        for f in files:
            targets[f][ch] = got[f] + 1
    return targets


class Layout:
    """One file: its lines in order, plus the fixed bytes around the text."""

    def __init__(self, index):
        self.index = index
        self.name, self.size, self.final_break = FILES[index]
        self.rows = []  # Line objects or fixed strings
        self.base = self.topped = self.padded = 0

    def text_lines(self):
        return [r for r in self.rows if isinstance(r, Line)]

    def render(self):
        rows = [r.full() if isinstance(r, Line) else r for r in self.rows]
        body = "\r\n".join(rows) + ("\r\n" if self.final_break else "")
        return body.encode("cp1250")

    def fixed_bytes(self):
        count = len(self.rows) - (0 if self.final_break else 1)
        fixed = 2 * count
        for r in self.rows:
            fixed += len(r.prefix) if isinstance(r, Line) else len(r)
        return fixed


def plan_goals(layout):
    """Scales the planned length of the open lines so the text fills the file.

    Returns the number of text bytes the file holds.
    """
    budget = layout.size - layout.fixed_bytes()
    lines = layout.text_lines()
    fixed = sum(l.target for l in lines if not l.open_end)
    free = [l for l in lines if l.open_end]
    scale = (budget - fixed) / sum(l.target for l in free)
    for l in free:
        l.target = l.target * scale
    return budget


def write_lines(writer, layout, kinds):
    alpha = ALPHA[layout.index]
    goal = 0.0
    for line in layout.text_lines():
        goal += line.target * alpha
        if line.text is None:
            line.text = writer.line(kinds[id(line)], goal)
        else:
            writer.commit(line.text)


def top_up(writer, layout, targets):
    """Adds one-letter phrases until every count is exact."""
    layout.base = writer.n
    heap = [(-(l.target - len(l.text)), i, l) for i, l in enumerate(layout.text_lines())
            if l.open_end]
    heapq.heapify(heap)
    for ch in sorted(targets):
        pool = TOPUP[ch]
        for k in range(targets[ch] - writer.count[ch]):
            _, i, l = heapq.heappop(heap)
            phrase = " " + pool[(k + i) % len(pool)]
            writer.commit(phrase)
            l.text += phrase
            heapq.heappush(heap, (-(l.target - len(l.text)), i, l))
    for ch in targets:
        assert writer.count[ch] == targets[ch], (layout.name, ch)
    layout.topped = writer.n - layout.base


def pad(rng, lines, missing, pool, once=False):
    """Appends plain phrases from pool to lines so exactly missing bytes are added."""
    sizes = sorted({len(p) for p in pool})
    reach = [True] + [False] * missing
    for n in range(1, missing + 1):
        reach[n] = any(s <= n and reach[n - s] for s in sizes)
    assert reach[missing], missing
    heap = [(-(l.target - len(l.text)), i, l) for i, l in enumerate(lines)]
    heapq.heapify(heap)
    while missing:
        _, i, l = heapq.heappop(heap)
        order = sorted(pool, key=lambda p: (-len(p) if missing > 40 and not once else 0,
                                            rng.random()))
        phrase = next(p for p in order if len(p) <= missing and reach[missing - len(p)])
        l.text += phrase
        missing -= len(phrase)
        if not once:
            heapq.heappush(heap, (-(l.target - len(l.text)), i, l))


def pad_to_size(rng, layout, pool):
    missing = layout.size - len(layout.render())
    assert missing >= 0, (layout.name, missing)
    layout.padded = missing
    lines = [l for l in layout.text_lines() if l.open_end]
    pad(rng, lines, missing, [" " + p if not p.startswith(" ") else p for p in pool],
        once=pool is PAD["item"])


def make_dei(rng):
    layout = Layout(0)
    layout.rows.append("108")
    used_keys = set()
    names = []
    for i in range(108):
        line = Line(None, target=1, open_end=True)
        if i in NAMES_FIXED:
            line.text = NAMES_FIXED[i]
        names.append(line)
        layout.rows += ["", line]  # the key row is filled once the name exists
    plan_goals(layout)
    # Dei takes a small natural share; the other files get what is left.
    total_budget = sum(size for _, size, _ in FILES)
    targets = {}
    for ch, (total, items) in HIGH.items():
        if 0 in items:
            targets[ch] = max(2, round(1.5 * total * FILES[0][1] / total_budget))
    targets["Ú"] = 1
    targets["Ž"] = 2
    budget = sum(l.target for l in names)
    writer = Writer(rng, 0, targets, budget * ALPHA[0])
    used = set(NAMES_FIXED.values())
    goal = 0.0
    for line in names:
        goal += line.target * ALPHA[0]
        if line.text is None:
            # Keep to the running length budget: of a few names, take the first
            # that fits, else the shortest.
            drawn = [writer.sentence("item", exclude=used) for _ in range(6)]
            fitting = [d for d in drawn if writer.n + len(d) <= goal]
            line.text = fitting[0] if fitting else min(drawn, key=len)
            used.add(line.text)
        writer.commit(line.text)
    for k, line in enumerate(names):
        layout.rows[1 + 2 * k] = "[%s]" % key_for(line.text, used_keys)
    layout.base = writer.n
    pad_to_size(rng, layout, PAD["item"])
    return layout, writer.count


def make_dem(rng, targets):
    layout = Layout(1)
    kinds = {}
    chapters = split_evenly(26 * 13, 26, rng, 11, 14)
    entries = split_evenly(1269 - 26 * 13, 100, rng, 5, 13)
    credits = split_evenly(101, 9, rng, 11, 12)

    def line(kind, prefix="#", target=50.0, open_end=True):
        made = Line(None, prefix, target * (0.5 + rng.random()) if open_end else target,
                    open_end)
        kinds[id(made)] = kind
        return made

    sections = []
    for c, count in enumerate(chapters):
        heading = adjust("Kapitola ") + ORDINALS[c]
        body = [Line(heading, "#", len(heading))]
        if c == 0:
            long_line = line("story", target=DEM_LONGEST - 1, open_end=False)
            body.append(long_line)
        while len(body) < count:
            body.append(line("story"))
        sections.append((str(c + 1), body))
    titles = []
    for count in entries:
        title = line("title", "", 0, False)
        titles.append(title)
        sections.append((None, [title] + [line("story") for _ in range(count)]))
    credit_lines = []
    for c, count in enumerate(credits):
        body = [line("credit", "#", 0, False) for _ in range(count)]
        credit_lines += body
        sections.append(("AU%d" % (c + 1), body))

    # Titles give the entries their keys, so they and the credits come first;
    # the rate is refined once their length is known.
    writer = Writer(rng, 1, targets, layout.size * 0.9)
    used_titles = set()
    for title in titles:
        title.text = writer.choose(TITLES, writer.count, writer.n, False, used_titles)
        used_titles.add(title.text)
        writer.commit(title.text)
    # Go through the works in turn, so that none repeats much.
    works = sorted(CREDIT_WORK, key=lambda work: rng.random())
    for k, credit in enumerate(credit_lines):
        for step in range(len(works)):
            work = works[(k + step) % len(works)]
            credit.text = writer.compose([[work + " © "], W["ROK"], [" "], CREDIT_WHO])
            if credit.text is not None:
                break
        writer.commit(credit.text)
    for made in titles + credit_lines:
        made.target = len(made.text)
    used_keys = {key for key, _ in sections if key}
    for s, (key, body) in enumerate(sections):
        if s:
            layout.rows.append("")
        layout.rows.append("[%s]" % (key or key_for(body[0].text, used_keys)))
        layout.rows += body

    budget = plan_goals(layout)
    plan = (budget - writer.n) * ALPHA[1] + writer.n
    writer.rate = {ch: BETA * n / plan for ch, n in targets.items()}
    goal = float(writer.n)
    for made in layout.text_lines():
        if made.text is not None and kinds.get(id(made)) in ("title", "credit"):
            continue
        goal += made.target * ALPHA[1]
        if made.text is not None:
            writer.commit(made.text)
        elif made is long_line:
            made.text = writer.line("story", writer.n + made.target, tries=60)
        else:
            made.text = writer.line("story", goal)
    top_up(writer, layout, targets)
    pad(rng, [long_line], DEM_LONGEST - 1 - len(long_line.text),
        [" " + p for p in PAD["story"]])
    pad_to_size(rng, layout, PAD["story"])
    return layout, writer.count


def make_numbered(rng, index, targets, count, keys, kind, pad_kind, mean, gap):
    layout = Layout(index)
    kinds = {}
    for k in range(count):
        if gap and k:
            layout.rows.append("")
        layout.rows.append("[%s]" % keys[k])
        line = Line(None, "", mean * (0.6 + 0.8 * rng.random()), open_end=True)
        kinds[id(line)] = kind
        layout.rows.append(line)
    budget = plan_goals(layout)
    writer = Writer(rng, index, targets, budget * ALPHA[index])
    write_lines(writer, layout, kinds)
    top_up(writer, layout, targets)
    pad_to_size(rng, layout, PAD[pad_kind])
    return layout, writer.count


def main():
    rng = random.Random(SEED)
    dei, dei_count = make_dei(rng)
    remaining = {ch: total - dei_count[ch] for ch, (total, _) in HIGH.items()}
    budgets = {index: FILES[index][1] for index in (1, 2, 3, 4)}
    targets = allocate(remaining, budgets)
    dem, _ = make_dem(rng, targets[1])
    minf, _ = make_numbered(rng, 2, targets[2], 71, [str(k + 1) for k in range(71)],
                            "quest", "quest", 160, True)
    msg, _ = make_numbered(rng, 3, targets[3], 277, [str(k + 1) for k in range(277)],
                           "message", "message", 24, True)
    keys = []
    for s, code in enumerate(SPEAKERS):
        keys += ["%s%03d" % (code, k + 1) for k in range(56 if s < 6 else 55)]
    dlg, _ = make_numbered(rng, 4, targets[4], 666, keys, "talk", "talk", 68, False)
    OUT.mkdir(exist_ok=True)
    for layout in (dei, dem, minf, msg, dlg):
        data = layout.render()
        assert len(data) == layout.size, (layout.name, len(data), layout.size)
        (OUT / layout.name).write_bytes(data)
        print("%-9s %6d bytes: %6d from templates, %4d top-up, %4d padding"
              % (layout.name, len(data), layout.base, layout.topped, layout.padded))


if __name__ == "__main__":
    main()
