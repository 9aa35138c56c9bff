// Reference side of the config table format (MS-NRBF, the published binary object-graph stream): the
// game's config classes, serialized by an independent implementation of the format, the
// BinaryFormatter of the Mono runtime.
//
//   mono ConfigFixtures.exe write DIR     writes the reference fixtures into DIR
//   mono ConfigFixtures.exe check FILE    loads a table file into these classes and prints it in the
//                                         dump format of peckish-tables (texts before post-processing)
//
// Built as the library "Peckish.Config, Version=1.0.0.0", the name our exporter writes, so that the
// formatter resolves the classes of our files to these.

using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[assembly: AssemblyVersion("1.0.0.0")]

namespace Assets.Config
{
    [Serializable]
    public abstract class ConfigDataBase
    {
        public virtual uint Key() { return 0; }
        public virtual void DeserializeMember() { }
    }

    [Serializable]
    public abstract class ConfigBase<T> where T : ConfigDataBase
    {
        private Dictionary<uint, T> m_Datas = new Dictionary<uint, T>();
        [NonSerialized] private List<T> _list;

        public T GetData(uint key)
        {
            T data;
            if (m_Datas.TryGetValue(key, out data)) return data;
            Console.Error.WriteLine(string.Format("can't find {0} data by key = {1}", GetType().FullName, key));
            return null;
        }

        public List<T> GetDataList()
        {
            if (_list == null) _list = new List<T>(m_Datas.Values);
            return _list;
        }

        public void AddData(T Data)
        {
            if (Data == null || m_Datas.ContainsKey(Data.Key())) return;
            m_Datas.Add(Data.Key(), Data);
        }

        public void DeserializeDataMember()
        {
            foreach (var pair in m_Datas) pair.Value.DeserializeMember();
        }

        // For the fixtures and the check only.
        public void Clear() { m_Datas.Clear(); }
        public IEnumerable<KeyValuePair<uint, T>> Pairs() { return m_Datas; }
    }

    public static class ConfigParse
    {
        public static string ReplaceNewLineSymbol(string str)
        {
            return str.Replace("\\n", "\n").Replace("/n", "\n");
        }
    }

    [Serializable]
    public class LevelIndexData : ConfigDataBase
    {
        public uint ID;
        public uint Type;
        public string Path;
        public uint Gold;
        public override uint Key() { return ID; }
        public override void DeserializeMember() { Path = ConfigParse.ReplaceNewLineSymbol(Path); }
    }

    [Serializable]
    public class SkinConfigData : ConfigDataBase
    {
        public uint ID;
        public uint Type;
        public string Icon;
        public string Prefab;
        public override uint Key() { return ID; }
        public override void DeserializeMember() { Icon = ConfigParse.ReplaceNewLineSymbol(Icon); }
    }

    [Serializable]
    public class TestConfigData : ConfigDataBase
    {
        public uint ID;
        public string Name;
        public string Content;
        public override uint Key() { return ID; }
        public override void DeserializeMember() { Content = ConfigParse.ReplaceNewLineSymbol(Content); }
    }

    [Serializable] public class LevelIndexDataConfig : ConfigBase<LevelIndexData> { }
    [Serializable] public class SkinConfigDataConfig : ConfigBase<SkinConfigData> { }
    [Serializable] public class TestConfigDataConfig : ConfigBase<TestConfigData> { }
}

public static class ConfigParse
{
    public static string ReplaceNewLineSymbol(string str)
    {
        return str.Replace("\\n", "\n").Replace("/n", "\n");
    }
}

[Serializable]
public class ConstStringData : Assets.Config.ConfigDataBase
{
    public uint ID;
    public string Content;
    public override uint Key() { return ID; }
    public override void DeserializeMember() { Content = ConfigParse.ReplaceNewLineSymbol(Content); }
}

[Serializable]
public class ConstStringDataCN : Assets.Config.ConfigDataBase
{
    public uint ID;
    public string Content;
    public override uint Key() { return ID; }
    public override void DeserializeMember() { Content = ConfigParse.ReplaceNewLineSymbol(Content); }
}

[Serializable] public class ConstStringDataConfig : Assets.Config.ConfigBase<ConstStringData> { }
[Serializable] public class ConstStringDataCNConfig : Assets.Config.ConfigBase<ConstStringDataCN> { }

public static class ConfigFixtures
{
    static void Write(string dir, string name, object table)
    {
        using (var file = File.Create(Path.Combine(dir, name + ".bytes")))
            new BinaryFormatter().Serialize(file, table);
    }

    static T Record<T>(params object[] values) where T : new()
    {
        var record = new T();
        var fields = FieldsOf(typeof(T));
        for (int i = 0; i < fields.Length; ++i) fields[i].SetValue(record, values[i]);
        return record;
    }

    static FieldInfo[] FieldsOf(Type type)
    {
        var fields = type.GetFields(BindingFlags.Public | BindingFlags.Instance);
        Array.Sort(fields, (a, b) => a.MetadataToken.CompareTo(b.MetadataToken));
        return fields;
    }

    static void WriteFixtures(string dir)
    {
        // Literals are interned: an equal literal used twice is one string object, written once and
        // referred to afterwards.
        var texts = new ConstStringDataConfig();
        texts.AddData(Record<ConstStringData>(10u, "Birds"));
        texts.AddData(Record<ConstStringData>(1u, "Tap to start"));
        texts.AddData(Record<ConstStringData>(2u, "Line one\\nLine two"));
        texts.AddData(Record<ConstStringData>(3u, "a/nb"));
        texts.AddData(Record<ConstStringData>(4u, "Tap to start"));
        texts.AddData(Record<ConstStringData>(11u, ""));
        texts.AddData(Record<ConstStringData>(12u, new string('L', 200)));
        Write(dir, "ConstStringData", texts);

        var textsCN = new ConstStringDataCNConfig();
        textsCN.AddData(Record<ConstStringDataCN>(10u, "小鸟"));
        textsCN.AddData(Record<ConstStringDataCN>(11u, "尾巴"));
        textsCN.AddData(Record<ConstStringDataCN>(1u, "点击开始"));
        textsCN.AddData(Record<ConstStringDataCN>(5u, "表情 \U0001F600"));
        textsCN.AddData(Record<ConstStringDataCN>(6u, "café"));
        Write(dir, "ConstStringDataCN", textsCN);

        var levels = new Assets.Config.LevelIndexDataConfig();
        levels.AddData(Record<Assets.Config.LevelIndexData>(1u, 1u, "1", 10u));
        levels.AddData(Record<Assets.Config.LevelIndexData>(2u, 1u, "2", 11u));
        levels.AddData(Record<Assets.Config.LevelIndexData>(3u, 2u, "Tower3", 12u));
        levels.AddData(Record<Assets.Config.LevelIndexData>(200u, 1u, "1", 50u));
        levels.AddData(Record<Assets.Config.LevelIndexData>(4294967295u, 1u, "last", 4294967295u));
        levels.AddData(Record<Assets.Config.LevelIndexData>(0u, 1u, "zero", 0u));
        Write(dir, "LevelIndexData", levels);

        var nullPath = new Assets.Config.LevelIndexDataConfig();
        nullPath.AddData(Record<Assets.Config.LevelIndexData>(1u, 1u, null, 10u));
        Write(dir, "LevelIndexData_NullPath", nullPath);

        var skins = new Assets.Config.SkinConfigDataConfig();
        skins.AddData(Record<Assets.Config.SkinConfigData>(2001u, 2u, "tail_a", "TailA"));
        skins.AddData(Record<Assets.Config.SkinConfigData>(1001u, 1u, "ball_a", "BirdA"));
        skins.AddData(Record<Assets.Config.SkinConfigData>(2002u, 2u, "tail_b", null));
        Write(dir, "SkinConfigData", skins);

        var cleared = new Assets.Config.SkinConfigDataConfig();
        cleared.AddData(Record<Assets.Config.SkinConfigData>(1001u, 1u, "ball_a", "BirdA"));
        cleared.Clear();
        Write(dir, "SkinConfigData_Cleared", cleared);

        var tests = new Assets.Config.TestConfigDataConfig();
        tests.AddData(Record<Assets.Config.TestConfigData>(1u, new string('n', 130), new string('c', 16500)));
        tests.AddData(Record<Assets.Config.TestConfigData>(2u, null, "多字节 text"));
        tests.AddData(Record<Assets.Config.TestConfigData>(3u, "third", "x"));
        Write(dir, "TestConfigData", tests);

        Write(dir, "TestConfigData_Empty", new Assets.Config.TestConfigDataConfig());
    }

    static void AppendString(StringBuilder sb, string text)
    {
        sb.Append('"');
        foreach (char c in text)
        {
            switch (c)
            {
                case '"': sb.Append("\\\""); break;
                case '\\': sb.Append("\\\\"); break;
                case '\b': sb.Append("\\b"); break;
                case '\f': sb.Append("\\f"); break;
                case '\n': sb.Append("\\n"); break;
                case '\r': sb.Append("\\r"); break;
                case '\t': sb.Append("\\t"); break;
                default:
                    if (c < 0x20) sb.Append("\\u").Append(((int)c).ToString("x4"));
                    else sb.Append(c);
                    break;
            }
        }
        sb.Append('"');
    }

    static string Dump<T>(Assets.Config.ConfigBase<T> table) where T : Assets.Config.ConfigDataBase
    {
        var sb = new StringBuilder();
        sb.Append("{\"class\": ");
        AppendString(sb, table.GetType().FullName);
        sb.Append(", \"records\": [");
        bool first = true;
        var fields = FieldsOf(typeof(T));
        foreach (var pair in table.Pairs())
        {
            if (!first) sb.Append(", ");
            first = false;
            sb.Append("{\"key\": ").Append(pair.Key.ToString());
            foreach (var field in fields)
            {
                sb.Append(", ");
                AppendString(sb, field.Name);
                sb.Append(": ");
                object value = field.GetValue(pair.Value);
                if (value == null) sb.Append("null");
                else if (value is string) AppendString(sb, (string)value);
                else sb.Append(((uint)value).ToString());
            }
            sb.Append('}');
        }
        sb.Append("]}\n");
        return sb.ToString();
    }

    static string Check<TTable, T>(object graph) where TTable : Assets.Config.ConfigBase<T> where T : Assets.Config.ConfigDataBase
    {
        var table = (TTable)graph;
        string dump = Dump(table);
        table.DeserializeDataMember();
        return dump;
    }

    static string CheckFile(string path)
    {
        object graph;
        using (var file = File.OpenRead(path)) graph = new BinaryFormatter().Deserialize(file);
        switch (Path.GetFileNameWithoutExtension(path))
        {
            case "ConstStringData": return Check<ConstStringDataConfig, ConstStringData>(graph);
            case "ConstStringDataCN": return Check<ConstStringDataCNConfig, ConstStringDataCN>(graph);
            case "LevelIndexData": return Check<Assets.Config.LevelIndexDataConfig, Assets.Config.LevelIndexData>(graph);
            case "SkinConfigData": return Check<Assets.Config.SkinConfigDataConfig, Assets.Config.SkinConfigData>(graph);
            case "TestConfigData": return Check<Assets.Config.TestConfigDataConfig, Assets.Config.TestConfigData>(graph);
            default: throw new ArgumentException("no table class for " + path);
        }
    }

    public static int Main(string[] args)
    {
        if (args.Length == 2 && args[0] == "write")
        {
            WriteFixtures(args[1]);
            return 0;
        }
        if (args.Length == 2 && args[0] == "check")
        {
            byte[] dump = new UTF8Encoding(false).GetBytes(CheckFile(args[1]));
            using (var stdout = Console.OpenStandardOutput()) stdout.Write(dump, 0, dump.Length);
            return 0;
        }
        Console.Error.WriteLine("usage: ConfigFixtures.exe write DIR | check FILE");
        return 2;
    }
}
