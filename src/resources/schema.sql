-- The database file's own definition of the two tables Pelmora works on.
-- Dates are ISO-8601 text ("YYYY-MM-DD HH:MM:SS"), amounts REAL, counts INTEGER, texts TEXT.
-- The declared types are what the program checks its field kinds against when a table opens.
-- Employee numbers and salary numbers are deliberately not unique: the clerk may store duplicates.
-- Each table has an INTEGER PRIMARY KEY with AUTOINCREMENT because the program finds a row it
-- writes back by its rowid: only such a key keeps a row's rowid through VACUUM and never hands a
-- deleted row's rowid to a new one. m_key is the salary table's; no view shows it.

CREATE TABLE IF NOT EXISTS t_user (
    u_sn INTEGER PRIMARY KEY AUTOINCREMENT,
    u_name TEXT(10),
    u_number TEXT(10),
    u_title TEXT(14),
    u_lv TEXT(20),
    u_class TEXT(20),
    u_indate DATETIME,
    u_add1 REAL,
    u_add2 REAL,
    u_add3 REAL
);

CREATE TABLE IF NOT EXISTS m_money (
    m_sn TEXT(9),
    m_number TEXT(10),
    m_date DATETIME,
    m_i1 REAL, m_u1 REAL, m_i2 REAL, m_u2 REAL, m_i3 REAL, m_u3 REAL,
    m_i4 REAL, m_u4 REAL, m_i5 REAL, m_u5 REAL, m_i6 REAL, m_u6 REAL,
    m_i7 REAL, m_u7 REAL, m_i8 REAL, m_u8 REAL, m_i9 REAL, m_u9 REAL,
    m_di1 REAL, m_du1 REAL, m_di2 REAL, m_du2 REAL, m_di3 REAL, m_du3 REAL,
    m_di4 REAL, m_du4 REAL, m_di5 REAL, m_du5 REAL, m_di6 REAL, m_du6 REAL,
    m_di7 REAL, m_du7 REAL,
    m_note TEXT(50),
    m_day INTEGER,
    m_offday INTEGER,
    m_freeday INTEGER,
    m_key INTEGER PRIMARY KEY AUTOINCREMENT
);
