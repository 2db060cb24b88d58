<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>UiTreeViewWidget</name>
    <message>
        <source>Camera</source>
        <translation>Kamera</translation>
    </message>
    <message>
        <source>Advanced DVR Setting</source>
        <translation>Erweiterte Einstellungen</translation>
    </message>
</context>
</TS>
